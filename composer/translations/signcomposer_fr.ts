<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
    <context>
        <name>ColorModes</name>
        <message>
            <source>Monochrone</source>
            <translation>monochrome</translation>
        </message>
        <message>
            <source>4</source>
            <translation>4 couleurs</translation>
        </message>
        <message>
            <source>9</source>
            <translation>9 couleurs</translation>
        </message>
        <message>
            <source>Yellow 256</source>
            <translation>256 jaunes</translation>
        </message>
        <message>
            <source>Yellow 16</source>
            <translation>16 jaunes</translation>
        </message>
        <message>
            <source>Red 16</source>
            <translation>16 rouges</translation>
        </message>
        <message>
            <source>Red 256</source>
            <translation>256 rouges</translation>
        </message>
        <message>
            <source>RGB true</source>
            <translation>couleurs vraies RVB</translation>
        </message>
        <message>
            <source>R4B4 256</source>
            <translation>256 couleurs R4B4</translation>
        </message>
        <message>
            <source>R4G4 256</source>
            <translation>256 couleurs R4G4</translation>
        </message>
        <message>
            <source>standard 256</source>
            <translation>256 couleurs standard</translation>
        </message>
        <message>
            <source>Unknown</source>
            <translation>couleurs inconnues</translation>
        </message>
    </context>
    <context>
        <name>Reconst</name>
        <message>
            <source>B FRAME</source>
            <translation>CADRE B</translation>
        </message>
        <message>
            <source>BFrame Property, Click to input text</source>
            <translation>Propriétés du cadre B, cliquer pour saisir le texte</translation>
        </message>
        <message>
            <source>Preview Frame</source>
            <translation>Aperçu du cadre</translation>
        </message>
        <message>
            <source>Frame number</source>
            <translation>Numéro du cadre</translation>
        </message>
        <message>
            <source>Can not type more than 255 characters...</source>
            <translation>Impossible de saisir plus de 255 caractères...</translation>
        </message>
        <message>
            <source>This frame is not empty!!</source>
            <translation>Ce cadre n'est pas vide !!</translation>
        </message>
        <message>
            <source>Text will be cleared, click yes to continue.</source>
            <translation>Le texte sera effacé, cliquez sur Oui pour continuer.</translation>
        </message>
        <message>
            <source>Wrong Code...</source>
            <translation>Code erroné...</translation>
        </message>
        <message>
            <source>Top</source>
            <translation>Haut</translation>
        </message>
        <message>
            <source>Bottom</source>
            <translation>Bas</translation>
        </message>
        <message>
            <source>Stretch</source>
            <translation>Étirer</translation>
        </message>
        <message>
            <source> - Nuvix Message Composer </source>
            <translation> - Nuvix Message Composer </translation>
        </message>
        <message>
            <source>"TEL:</source>
            <translation>"TÉL :</translation>
        </message>
        <message>
            <source>Direct Adjust</source>
            <translation>Réglage direct</translation>
        </message>
        <message>
            <source>Direct Adjust Brightness</source>
            <translation>Réglage direct de la luminosité</translation>
        </message>
        <message>
            <source>Missing Internet IP address! 
<byte value="xd"/></source>
            <translation>Adresse IP Internet manquante ! 
<byte value="xd"/></translation>
        </message>
        <message>
            <source>Invalid Internet Port!"
<byte value="xd"/></source>
            <translation>Port Internet non valide !"
<byte value="xd"/></translation>
        </message>
        <message>
            <source>Message send success!</source>
            <translation>Message envoyé avec succès !</translation>
        </message>
        <message>
            <source>More...</source>
            <translation>Plus...</translation>
        </message>
        <message>
            <source>More Hotkeys...</source>
            <translation>Plus de raccourcis...</translation>
        </message>
        <message>
            <source>Select Background Logos</source>
            <translation>Choisir les logos de fond</translation>
        </message>
        <message>
            <source>Logo Position</source>
            <translation>Position du logo</translation>
        </message>
        <message>
            <source>Logo frames per second</source>
            <translation>Images du logo par seconde</translation>
        </message>
        <message>
            <source>A Frame</source>
            <translation>Cadre A</translation>
        </message>
        <message>
            <source>Can not merge self ...</source>
            <translation>Impossible de fusionner le fichier avec lui-même ...</translation>
        </message>
        <message>
            <source>Do you want to change to %dX%d  %s Colors?</source>
            <translation>Voulez-vous passer à %dX%d, en %s ?</translation>
        </message>
        <message>
            <source> does not exist...</source>
            <translation> n'existe pas...</translation>
        </message>
        <message>
            <source>Portprobe.exe is not exist...</source>
            <translation>Portprobe.exe n'existe pas...</translation>
        </message>
        <message>
            <source> does not exist, schedule file path was not changed!</source>
            <translation> n'existe pas, le chemin du fichier de programmation n'a pas été modifié !</translation>
        </message>
        <message>
            <source>Update is downloaded and Qel is going to close to install updates!<byte value="xd"/>
Click OK to continue update.</source>
            <translation>La mise à jour est téléchargée et Qel va se fermer pour l'installer !<byte value="xd"/>
Cliquez sur OK pour continuer.</translation>
        </message>
        <message>
            <source>Check Update Information</source>
            <translation>Vérifier les mises à jour</translation>
        </message>
        <message>
            <source>Cannot Import Font from %s...</source>
            <translation>Impossible d'importer la police de %s...</translation>
        </message>
        <message>
            <source>No Imported Font available...</source>
            <translation>Aucune police importée disponible...</translation>
        </message>
        <message>
            <source>Delete Font</source>
            <translation>Supprimer la police</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Supprimer</translation>
        </message>
        <message>
            <source>This command will erase all message files\n from the memory of the LED sign board.<byte value="xd"/>
All erased data will be lost permanently.<byte value="xd"/>
Please exercise caution when using this<byte value="xd"/>
command.<byte value="xd"/>
<byte value="xd"/>
Press Y to continue or N to abort.</source>
            <translation>Cette commande effacera tous les fichiers de messages\n de la mémoire du panneau à LED.<byte value="xd"/>
Toutes les données effacées seront définitivement perdues.<byte value="xd"/>
Utilisez cette commande<byte value="xd"/>
avec prudence.<byte value="xd"/>
<byte value="xd"/>
Appuyez sur Y pour continuer ou N pour abandonner.</translation>
        </message>
        <message>
            <source>Format SD Card &amp; Reboot...</source>
            <translation>Formater la carte SD et redémarrer...</translation>
        </message>
        <message>
            <source>Center</source>
            <translation>Centré</translation>
        </message>
        <message>
            <source>Left Justify</source>
            <translation>Aligné à gauche</translation>
        </message>
        <message>
            <source>Right Justify</source>
            <translation>Aligné à droite</translation>
        </message>
        <message>
            <source>SYSTEM</source>
            <translation>SYSTÈME</translation>
        </message>
        <message>
            <source>Do you want to sync background file name to current folder?</source>
            <translation>Voulez-vous rattacher les fichiers de fond au dossier courant ?</translation>
        </message>
        <message>
            <source>Size or Color do not match... <byte value="xd"/>
<byte value="xd"/>
File Information:  %d X %d   %s Colors<byte value="xd"/>
<byte value="xd"/>
Would you like to open it and change sign settings?</source>
            <translation>La taille ou les couleurs ne correspondent pas... <byte value="xd"/>
<byte value="xd"/>
Informations du fichier :  %d X %d, en %s<byte value="xd"/>
<byte value="xd"/>
Voulez-vous l'ouvrir et modifier les réglages du panneau ?</translation>
        </message>
        <message>
            <source>Please press [ESC] to stop Preview window first!!</source>
            <translation>Appuyez d'abord sur [ÉCHAP] pour arrêter l'aperçu !!</translation>
        </message>
        <message>
            <source>Not a empty frame for Animation!!</source>
            <translation>Le cadre n'est pas vide pour une animation !!</translation>
        </message>
        <message>
            <source> format error, {-}nnn{F|C} or {-}n.5C</source>
            <translation> erreur de format, {-}nnn{F|C} ou {-}n.5C</translation>
        </message>
        <message>
            <source>Line is too wide to be a fix frame!!</source>
            <translation>La ligne est trop large pour un cadre fixe !!</translation>
        </message>
        <message>
            <source>No Date Name File is selected.</source>
            <translation>Aucun fichier de noms de dates n'est choisi.</translation>
        </message>
        <message>
            <source>No Data in any frame, please create messages before sending to the sign.</source>
            <translation>Aucune donnée dans les cadres, créez des messages avant de les envoyer au panneau.</translation>
        </message>
        <message>
            <source>No Data in any frame, please create messages first.</source>
            <translation>Aucune donnée dans les cadres, créez d'abord des messages.</translation>
        </message>
        <message>
            <source>Missing Telephone number! Go to Menu "Run" - "TEL: " to enter phone number!</source>
            <translation>Numéro de téléphone manquant ! Menu "Run" - "TEL: " pour le saisir !</translation>
        </message>
        <message>
            <source>Go to Menu "Run" - "Internet: " to enter IP address before running "go to sign"!</source>
            <translation>Menu "Run" - "Internet: " pour saisir l'adresse IP avant "go to sign" !</translation>
        </message>
        <message>
            <source>Message Size &gt; %dK , stop sending...</source>
            <translation>Taille du message &gt; %dK , envoi arrêté...</translation>
        </message>
        <message>
            <source> Start send message.</source>
            <translation> Début de l'envoi du message.</translation>
        </message>
        <message>
            <source>Invalid ID! Go to Menu "Run" - "ID: " to enter ID (start from 1)!</source>
            <translation>ID non valide ! Menu "Run" - "ID: " pour saisir l'ID (à partir de 1) !</translation>
        </message>
        <message>
            <source>Invalid ID!</source>
            <translation>ID non valide !</translation>
        </message>
        <message>
            <source>ERROR</source>
            <translation>ERREUR</translation>
        </message>
        <message>
            <source>Warning</source>
            <translation>Avertissement</translation>
        </message>
        <message>
            <source>Query</source>
            <translation>Question</translation>
        </message>
        <message>
            <source>Update</source>
            <translation>Mise à jour</translation>
        </message>
        <message>
            <source>Info</source>
            <translation>Info</translation>
        </message>
    </context>
    <context>
        <name>TAboutBox</name>
        <message>
            <source>About</source>
            <translation>À propos</translation>
        </message>
        <message>
            <source>Nuvix Message Composer</source>
            <translation>Nuvix Message Composer</translation>
        </message>
        <message>
            <source>Copyright (c) Nuvix Signs. All rights reserved.</source>
            <translation>Copyright (c) Nuvix Signs. Tous droits réservés.</translation>
        </message>
        <message>
            <source>Composes messages for Nuvix LED signs and sends them to the signs.</source>
            <translation>Compose des messages pour les panneaux à LED Nuvix et les envoie aux panneaux.</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Version %1     (%2)</source>
            <translation>Version %1     (%2)</translation>
        </message>
    </context>
    <context>
        <name>TQuerySaveForm</name>
        <message>
            <source>Do you want to save the file before opening another message?</source>
            <translation>Voulez-vous enregistrer le fichier avant d&apos;ouvrir un autre message ?</translation>
        </message>
        <message>
            <source>Do you want to save the file before starting a new message?</source>
            <translation>Voulez-vous enregistrer le fichier avant de commencer un nouveau message ?</translation>
        </message>
        <message>
            <source>Confirm Save File</source>
            <translation>Confirmer l'enregistrement</translation>
        </message>
        <message>
            <source>Do you want to save file before closing SignComposer?</source>
            <translation>Voulez-vous enregistrer le fichier avant de fermer SignComposer ?</translation>
        </message>
        <message>
            <source>&amp;Save</source>
            <translation>&amp;Enregistrer</translation>
        </message>
        <message>
            <source>&amp;Don't save</source>
            <translation>&amp;Ne pas enregistrer</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
    </context>
    <context>
        <name>TOverwriteQueryForm</name>
        <message>
            <source>Overwrite query</source>
            <translation>Remplacer le fichier</translation>
        </message>
        <message>
            <source>%1  Exist!!</source>
            <translation>%1  existe déjà !!</translation>
        </message>
        <message>
            <source>Do you want to overwrite  this file?</source>
            <translation>Voulez-vous remplacer  ce fichier ?</translation>
        </message>
        <message>
            <source>&amp;Yes</source>
            <translation>&amp;Oui</translation>
        </message>
        <message>
            <source>&amp;No</source>
            <translation>&amp;Non</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
    </context>
    <context>
        <name>TQueryDeleteForm</name>
        <message>
            <source>Confirm Delete Frame</source>
            <translation>Confirmer la suppression du cadre</translation>
        </message>
        <message>
            <source>Do you really want to delete frame</source>
            <translation>Voulez-vous vraiment supprimer le cadre</translation>
        </message>
        <message>
            <source>&amp;Yes</source>
            <translation>&amp;Oui</translation>
        </message>
        <message>
            <source>&amp;No</source>
            <translation>&amp;Non</translation>
        </message>
    </context>
    <context>
        <name>TFormLocale</name>
        <message>
            <source>Set Language</source>
            <translation>Choix de la langue</translation>
        </message>
        <message>
            <source>Set Language settings for drawing/reading text
 in Graphic frames.</source>
            <translation>Langue pour dessiner et lire le texte
 des cadres graphiques.</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>Langue</translation>
        </message>
        <message>
            <source>English (Default)</source>
            <translation>Anglais (par défaut)</translation>
        </message>
        <message>
            <source>Arabic</source>
            <translation>Arabe</translation>
        </message>
        <message>
            <source>Hebrew</source>
            <translation>Hébreu</translation>
        </message>
        <message>
            <source>&amp;OK</source>
            <translation>&amp;OK</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
    </context>
    <context>
        <name>TFormShowLog</name>
        <message>
            <source>Show Log Report</source>
            <translation>Rapport du journal</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>TColor256SelectForm</name>
        <message>
            <source>Select Colors</source>
            <translation>Choisir les couleurs</translation>
        </message>
        <message>
            <source>Transparent color</source>
            <translation>Couleur transparente</translation>
        </message>
    </context>
    <context>
        <name>EFrameControl</name>
        <message>
            <source>Split all lines</source>
            <translation>Séparer toutes les lignes</translation>
        </message>
    </context>
    <context>
        <name>TCommandLine</name>
        <message>
            <source>The composer running on this program folder waits for its login and did not take:
%1
Start again once the login is done.</source>
            <translation>Le compositeur lancé sur ce dossier de programme attend sa connexion et n&apos;a pas pris :
%1
Relancez une fois la connexion faite.</translation>
        </message>
        <message>
            <source>Nuvix Composer is already running!</source>
            <translation>Nuvix Composer est déjà lancé !</translation>
        </message>
        <message>
            <source>The composer running on this program folder is closing and did not take:
%1
Start again once it has ended.</source>
            <translation>Le compositeur lancé sur ce dossier de programme se ferme et n&apos;a pas pris :
%1
Relancez une fois qu&apos;il sera fermé.</translation>
        </message>
    </context>
    <context>
        <name>MessageFileCheck</name>
        <message>
            <source>%1 is not opened:</source>
            <translation>%1 n&apos;est pas ouvert :</translation>
        </message>
        <message>
            <source>%1 holds no frames, so it is not opened.</source>
            <translation>%1 ne contient aucune trame : il n&apos;est pas ouvert.</translation>
        </message>
    </context>
    <context>
        <name>TMainForm1</name>
        <message>
            <source>The installer %1 could not be started, so the update is not installed. The composer stays open.</source>
            <translation>Le programme d&apos;installation %1 n&apos;a pas pu être lancé : la mise à jour n&apos;est pas installée. L&apos;éditeur reste ouvert.</translation>
        </message>
        <message>
            <source>The message folder %1 does not exist, so it is not taken: File &gt; Open stays in %2.</source>
            <translation>Le dossier des messages %1 n&apos;existe pas, il n&apos;est donc pas retenu : Fichier &gt; Ouvrir reste dans %2.</translation>
        </message>
        <message>
            <source>The update offered is the one whose installer could not be started before, so it is not installed at start. Check for Updates in the Help menu tries it again.</source>
            <translation>La mise à jour proposée est celle dont le programme d&apos;installation n&apos;a pas pu être lancé la dernière fois : elle n&apos;est pas installée au démarrage. « Rechercher des mises à jour » du menu Aide la tente à nouveau.</translation>
        </message>
        <message>
            <source>What was whole is used. These files are kept as they are until you change the keys or the brightness table they hold.</source>
            <translation>Ce qui était entier est utilisé. Ces fichiers sont gardés tels quels jusqu&apos;à ce que vous changiez les touches ou la table de luminosité qu&apos;ils contiennent.</translation>
        </message>
        <message>
            <source>Merging %1 (%2 frames)...</source>
            <translation>Fusion de %1 (%2 cadres)...</translation>
        </message>
        <message>
            <source>The composer closes when the login has been answered.</source>
            <translation>Le compositeur se fermera une fois la connexion répondue.</translation>
        </message>
        <message>
            <source>The login password stored in %1 ([EDITOR] Password) is damaged, so no password opens the composer. Restore that line from a copy of the file, or remove it and set the password again.</source>
            <translation>Le mot de passe de connexion enregistré dans %1 ([EDITOR] Password) est endommagé : aucun mot de passe n&apos;ouvre donc le compositeur. Rétablissez cette ligne depuis une copie du fichier, ou supprimez-la et définissez de nouveau le mot de passe.</translation>
        </message>
        <message>
            <source>The composer closes when the message has been laid out.</source>
            <translation>Le compositeur se fermera une fois le message mis en place.</translation>
        </message>
        <message>
            <source>The composer closes when the update has ended.</source>
            <translation>Le compositeur se fermera à la fin de la mise à jour.</translation>
        </message>
        <message>
            <source>the login</source>
            <translation>la connexion</translation>
        </message>
        <message>
            <source>the update</source>
            <translation>la mise à jour</translation>
        </message>
        <message>
            <source>the send</source>
            <translation>l&apos;envoi</translation>
        </message>
        <message>
            <source>The message cannot be sent: no working folder can be made in %1.</source>
            <translation>Le message ne peut pas être envoyé : aucun dossier de travail ne peut être créé dans %1.</translation>
        </message>
        <message>
            <source>%1 (process %2)</source>
            <translation>%1 (processus %2)</translation>
        </message>
        <message>
            <source>The update replaces these programs, which still run:
%1
Close them, saving their work, then click OK to install the update.</source>
            <translation>La mise à jour remplace ces programmes, encore ouverts :
%1
Fermez-les en enregistrant leur travail, puis cliquez sur OK pour installer la mise à jour.</translation>
        </message>
        <message>
            <source>Sign information read.</source>
            <translation>Informations de l’enseigne lues.</translation>
        </message>
        <message>
            <source>Sign information not read.</source>
            <translation>Informations de l’enseigne non lues.</translation>
        </message>
        <message>
            <source>Cancelled by user...</source>
            <translation>Annulé par l&apos;utilisateur...</translation>
        </message>
        <message>
            <source>The composer closes when the send has ended.</source>
            <translation>Le compositeur se fermera à la fin de l&apos;envoi.</translation>
        </message>
        <message>
            <source>The composer closes when the open dialog or the preview has ended.</source>
            <translation>Le compositeur se fermera à la fin de la boîte de dialogue ouverte ou de l&apos;aperçu.</translation>
        </message>
        <message>
            <source>The composer keeps its settings and data files in its program folder and needs to write there. Start it on a folder you can write:
signcomposer --program-folder FOLDER</source>
            <translation>Le compositeur garde ses réglages et ses fichiers de données dans son dossier de programme et doit pouvoir y écrire. Lancez-le sur un dossier où vous pouvez écrire :
signcomposer --program-folder DOSSIER</translation>
        </message>
        <message>
            <source>&amp;Manual Dial</source>
            <translation>Numérotation &amp;manuelle</translation>
        </message>
        <message>
            <source>&amp;Hangup</source>
            <translation>&amp;Raccrocher</translation>
        </message>
        <message>
            <source>File &quot;%1&quot; does not exist...</source>
            <translation>Le fichier &quot;%1&quot; n'existe pas...</translation>
        </message>
        <message>
            <source>Exp. Msg.</source>
            <translation>Msg. exp.</translation>
        </message>
        <message>
            <source>Fix</source>
            <translation>Fixe</translation>
        </message>
        <message>
            <source>Ins</source>
            <translation>Insérer</translation>
        </message>
        <message>
            <source>Command not sent.</source>
            <translation>Commande non envoyée.</translation>
        </message>
        <message>
            <source>Command sent to the sign.</source>
            <translation>Commande envoyée à l’enseigne.</translation>
        </message>
        <message>
            <source>The message cannot be sent: these files it shows cannot be found:</source>
            <translation>Le message ne peut pas être envoyé : ces fichiers qu'il affiche sont introuvables :</translation>
        </message>
        <message>
            <source>The message cannot be sent: %1 and %2 have the same name, and the sign can hold only one of them: rename one of the files.</source>
            <translation>Le message ne peut pas être envoyé : %1 et %2 portent le même nom, et l’enseigne ne peut garder qu’un des deux : renommez l’un des fichiers.</translation>
        </message>
        <message>
            <source>Message not sent.</source>
            <translation>Message non envoyé.</translation>
        </message>
        <message>
            <source>Message exported.</source>
            <translation>Message exporté.</translation>
        </message>
        <message>
            <source>Export not complete.</source>
            <translation>Exportation incomplète.</translation>
        </message>
        <message>
            <source>Export cancelled.</source>
            <translation>Exportation annulée.</translation>
        </message>
        <message>
            <source>Message successfully sent!</source>
            <translation>Message envoyé avec succès !</translation>
        </message>
        <message>
            <source>Set Current Sign Size &amp;&amp; Mode(%1X%2)</source>
            <translation>Régler la taille &amp;&amp; le mode actuels de l’enseigne (%1X%2)</translation>
        </message>
        <message>
            <source>Sign soft ID not set.</source>
            <translation>ID logiciel de l’enseigne non réglé.</translation>
        </message>
        <message>
            <source>Sign soft ID set.</source>
            <translation>ID logiciel de l’enseigne réglé.</translation>
        </message>
        <message>
            <source>Sign soft ID set to %1.</source>
            <translation>ID logiciel de l’enseigne réglé à %1.</translation>
        </message>
        <message>
            <source>Sign soft ID set to %1. The composer still sends to ID %2: change it in Setup &gt; ID.</source>
            <translation>ID logiciel de l’enseigne réglé à %1. Le Composer envoie toujours à l’ID %2 : changez-le dans Configuration &gt; ID.</translation>
        </message>
        <message>
            <source>Restart the sign now? It shows nothing until it has started again.</source>
            <translation>Redémarrer l’enseigne maintenant ? Elle n’affiche rien jusqu’à la fin du démarrage.</translation>
        </message>
        <message>
            <source>Delete every file on the sign that no schedule plays?</source>
            <translation>Supprimer de l’enseigne tous les fichiers qu’aucun programme ne joue ?</translation>
        </message>
        <message>
            <source>Skin</source>
            <translation>Habillage</translation>
        </message>
        <message>
            <source>Skin Files</source>
            <translation>Fichiers d'habillage</translation>
        </message>
        <message>
            <source>&amp;File</source>
            <translation>&amp;Fichier</translation>
        </message>
        <message>
            <source>&amp;New</source>
            <translation>&amp;Nouveau</translation>
        </message>
        <message>
            <source>&amp;Open</source>
            <translation>&amp;Ouvrir</translation>
        </message>
        <message>
            <source>&amp;Merge</source>
            <translation>&amp;Fusionner</translation>
        </message>
        <message>
            <source>&amp;Save</source>
            <translation>&amp;Enregistrer</translation>
        </message>
        <message>
            <source>Save &amp;As...</source>
            <translation>Enregistrer &amp;sous...</translation>
        </message>
        <message>
            <source>E&amp;xit</source>
            <translation>&amp;Quitter</translation>
        </message>
        <message>
            <source>&amp;Edit</source>
            <translation>&amp;Édition</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>F&amp;rame</source>
            <translation>&amp;Cadre</translation>
        </message>
        <message>
            <source>Add Frame</source>
            <translation>Ajouter un cadre</translation>
        </message>
        <message>
            <source>&amp;Insert Frame</source>
            <translation>&amp;Insérer un cadre</translation>
        </message>
        <message>
            <source>&amp;Delete Frame</source>
            <translation>&amp;Supprimer le cadre</translation>
        </message>
        <message>
            <source>Add AFrame</source>
            <translation>Ajouter un cadre A</translation>
        </message>
        <message>
            <source>Add BFrame</source>
            <translation>Ajouter un cadre B</translation>
        </message>
        <message>
            <source>Make All BFrame Background Transparent</source>
            <translation>Rendre transparent le fond de tous les cadres B</translation>
        </message>
        <message>
            <source>&amp;View</source>
            <translation>&amp;Affichage</translation>
        </message>
        <message>
            <source>&amp;Standard Tool</source>
            <translation>Barre d'outils &amp;standard</translation>
        </message>
        <message>
            <source>Sign Si&amp;ze</source>
            <translation>&amp;Taille du panneau</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>Langue</translation>
        </message>
        <message>
            <source>English</source>
            <translation>Anglais</translation>
        </message>
        <message>
            <source>French</source>
            <translation>Français</translation>
        </message>
        <message>
            <source>&amp;Language...</source>
            <translation>&amp;Langue...</translation>
        </message>
        <message>
            <source>Default</source>
            <translation>Par défaut</translation>
        </message>
        <message>
            <source>iTunes</source>
            <translation>iTunes</translation>
        </message>
        <message>
            <source>&amp;Help</source>
            <translation>&amp;Aide</translation>
        </message>
        <message>
            <source>Signcomposer &amp;Help</source>
            <translation>&amp;Aide de Signcomposer</translation>
        </message>
        <message>
            <source>&amp;About</source>
            <translation>&amp;À propos</translation>
        </message>
        <message>
            <source>Standard Tool</source>
            <translation>Barre d'outils standard</translation>
        </message>
        <message>
            <source>New File</source>
            <translation>Nouveau fichier</translation>
        </message>
        <message>
            <source>Open File</source>
            <translation>Ouvrir un fichier</translation>
        </message>
        <message>
            <source>Save File</source>
            <translation>Enregistrer le fichier</translation>
        </message>
        <message>
            <source>Insert Frame</source>
            <translation>Insérer un cadre</translation>
        </message>
        <message>
            <source>Delete Frame</source>
            <translation>Supprimer le cadre</translation>
        </message>
        <message>
            <source>Fix Frame</source>
            <translation>Cadre fixe</translation>
        </message>
        <message>
            <source>Global Frame / Individual Lines</source>
            <translation>Cadre global / lignes individuelles</translation>
        </message>
        <message>
            <source>Frame Up</source>
            <translation>Cadre précédent</translation>
        </message>
        <message>
            <source>Frame Down</source>
            <translation>Cadre suivant</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Ouvrir</translation>
        </message>
        <message>
            <source>Save As</source>
            <translation>Enregistrer sous</translation>
        </message>
        <message>
            <source>Merge file</source>
            <translation>Fusionner un fichier</translation>
        </message>
        <message>
            <source>&amp;Adjust Temperature</source>
            <translation>&amp;Ajuster la température</translation>
        </message>
        <message>
            <source>&amp;Baud: </source>
            <translation>&amp;Bauds : </translation>
        </message>
        <message>
            <source>&amp;Change Password</source>
            <translation>&amp;Changer le mot de passe</translation>
        </message>
        <message>
            <source>&amp;Check for Updates</source>
            <translation>&amp;Rechercher des mises à jour</translation>
        </message>
        <message>
            <source>&amp;Com: </source>
            <translation>&amp;Port : </translation>
        </message>
        <message>
            <source>&amp;Command</source>
            <translation>&amp;Commande</translation>
        </message>
        <message>
            <source>&amp;Direct adjust</source>
            <translation>Réglage &amp;direct</translation>
        </message>
        <message>
            <source>&amp;Hotkey Tool</source>
            <translation>Barre des &amp;touches rapides</translation>
        </message>
        <message>
            <source>&amp;ID: </source>
            <translation>&amp;ID : </translation>
        </message>
        <message>
            <source>&amp;Option</source>
            <translation>&amp;Option</translation>
        </message>
        <message>
            <source>&amp;Preferences</source>
            <translation>&amp;Préférences</translation>
        </message>
        <message>
            <source>&amp;Search Com Port</source>
            <translation>&amp;Chercher le port série</translation>
        </message>
        <message>
            <source>&amp;Send</source>
            <translation>&amp;Envoyer</translation>
        </message>
        <message>
            <source>&amp;Set Date Name</source>
            <translation>&amp;Noms des dates</translation>
        </message>
        <message>
            <source>&amp;Setup</source>
            <translation>&amp;Configuration</translation>
        </message>
        <message>
            <source>&amp;Use Telephone modem</source>
            <translation>&amp;Utiliser un modem téléphonique</translation>
        </message>
        <message>
            <source>Advanced Command</source>
            <translation>Commandes avancées</translation>
        </message>
        <message>
            <source>Delete files not in schedule</source>
            <translation>Supprimer les fichiers hors programme</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Supprimer</translation>
        </message>
        <message>
            <source>Direct Link (RS232, 485 or others)</source>
            <translation>Liaison directe (RS232, 485 ou autre)</translation>
        </message>
        <message>
            <source>Export Files</source>
            <translation>Exporter les fichiers</translation>
        </message>
        <message>
            <source>Format SD Card  &amp;&amp;  Reboot</source>
            <translation>Formater la carte SD  &amp;&amp;  redémarrer</translation>
        </message>
        <message>
            <source>Get Play Information</source>
            <translation>Lire les informations de diffusion</translation>
        </message>
        <message>
            <source>Get Sign Information</source>
            <translation>Lire les informations de l’enseigne</translation>
        </message>
        <message>
            <source>Hotkey Tool</source>
            <translation>Barre des touches rapides</translation>
        </message>
        <message>
            <source>Interne&amp;t : </source>
            <translation>Interne&amp;t : </translation>
        </message>
        <message>
            <source>Interval</source>
            <translation>Intervalle</translation>
        </message>
        <message>
            <source>Nuvix Font Editor</source>
            <translation>Éditeur de polices Nuvix</translation>
        </message>
        <message>
            <source>Nuvix Graphic Creator</source>
            <translation>Créateur graphique Nuvix</translation>
        </message>
        <message>
            <source>Nuvix Message Scheduler</source>
            <translation>Programmateur de messages Nuvix</translation>
        </message>
        <message>
            <source>Reboot Sign</source>
            <translation>Redémarrer l’enseigne</translation>
        </message>
        <message>
            <source>Remote File Manager</source>
            <translation>Gestionnaire de fichiers distant</translation>
        </message>
        <message>
            <source>Remote Schedule Manager</source>
            <translation>Gestionnaire de programmes distant</translation>
        </message>
        <message>
            <source>S&amp;ettings</source>
            <translation>&amp;Réglages</translation>
        </message>
        <message>
            <source>Sche&amp;dule Messages</source>
            <translation>&amp;Programmer les messages</translation>
        </message>
        <message>
            <source>Send &amp;Variables</source>
            <translation>Envoyer les &amp;variables</translation>
        </message>
        <message>
            <source>Send as &amp;Default Message</source>
            <translation>Envoyer comme message par &amp;défaut</translation>
        </message>
        <message>
            <source>Send to the Sign</source>
            <translation>Envoyer à l’enseigne</translation>
        </message>
        <message>
            <source>Send</source>
            <translation>Envoyer</translation>
        </message>
        <message>
            <source>Set &amp;Brightness Level</source>
            <translation>Régler le niveau de &amp;luminosité</translation>
        </message>
        <message>
            <source>Set &amp;Full Brightness</source>
            <translation>Luminosité &amp;maximale</translation>
        </message>
        <message>
            <source>Set Auto Brightness by &amp;Photocell</source>
            <translation>Luminosité automatique par &amp;cellule</translation>
        </message>
        <message>
            <source>Set Debug Mode</source>
            <translation>Mode de débogage</translation>
        </message>
        <message>
            <source>Set Sign Date and &amp;Time</source>
            <translation>Régler la date et l’&amp;heure</translation>
        </message>
        <message>
            <source>Set Sign Size</source>
            <translation>Régler la taille de l’enseigne</translation>
        </message>
        <message>
            <source>Set Sign Soft &amp;ID</source>
            <translation>Régler l’&amp;ID logiciel</translation>
        </message>
        <message>
            <source>Sign Image Vie&amp;wer</source>
            <translation>&amp;Visionneuse de l’enseigne</translation>
        </message>
        <message>
            <source>Stop</source>
            <translation>Arrêter</translation>
        </message>
        <message>
            <source>Use Internet&amp;</source>
            <translation>Utiliser Interne&amp;t</translation>
        </message>
        <message>
            <source>View Report</source>
            <translation>Voir le rapport</translation>
        </message>
        <message>
            <source>by &amp;Time-of-day</source>
            <translation>selon l’&amp;heure du jour</translation>
        </message>
        <message>
            <source>Nuvix Message Files</source>
            <translation>Fichiers de messages Nuvix</translation>
        </message>
        <message>
            <source>No serial port found.</source>
            <translation>Aucun port série trouvé.</translation>
        </message>
        <message>
            <source>%1 cannot be started.</source>
            <translation>Impossible de démarrer %1.</translation>
        </message>
        <message>
            <source>Help file signcomposer.html not found
%1</source>
            <translation>Fichier d'aide signcomposer.html introuvable
%1</translation>
        </message>
        <message>
            <source>The French texts could not be loaded; they take effect at the next start.</source>
            <translation>Les textes français n'ont pas pu être chargés ; ils s'appliqueront au prochain démarrage.</translation>
        </message>
        <message>
            <source>The desktop's browser could not show %1</source>
            <translation>Le navigateur du bureau n'a pas pu afficher %1</translation>
        </message>
        <message>
            <source>%1 is not a skin: a skin is a style sheet of rules such as
QPushButton { color: black; }</source>
            <translation>%1 n&apos;est pas un habillage : un habillage est une feuille de style faite de règles comme
QPushButton { color: black; }</translation>
        </message>
        <message>
            <source>Size or Color do not match...

File Information:  %1 X %2   %3 Colors

Only a message of this sign&apos;s size and colors can be merged.</source>
            <translation>La taille ou les couleurs ne correspondent pas...

Informations du fichier :  %1 X %2, en %3

Seul un message de la taille et des couleurs de ce panneau peut être fusionné.</translation>
        </message>
        <message>
            <source>Opening %1 (%2 frames)...</source>
            <translation>Ouverture de %1 (%2 cadres)...</translation>
        </message>
    </context>
    <context>
        <name>TBrightnessLimiterForm</name>
        <message>
            <source>Set Brightness Limiter</source>
            <translation>Limiteur de luminosité</translation>
        </message>
        <message>
            <source>Enabled</source>
            <translation>Activé</translation>
        </message>
        <message>
            <source>Day Time MAX. Level</source>
            <translation>Niveau MAX. de jour</translation>
        </message>
        <message>
            <source>%  Brightness(1-100)</source>
            <translation>%  Luminosité (1-100)</translation>
        </message>
        <message>
            <source>Night Time MAX. Level</source>
            <translation>Niveau MAX. de nuit</translation>
        </message>
        <message>
            <source>Night Time Range</source>
            <translation>Plage de nuit</translation>
        </message>
        <message>
            <source>Sensor Threshold</source>
            <translation>Seuil du capteur</translation>
        </message>
        <message>
            <source>1-10000</source>
            <translation>1-10000</translation>
        </message>
        <message>
            <source>Retrive from Sign</source>
            <translation>Lire depuis l'enseigne</translation>
        </message>
        <message>
            <source>Send Command</source>
            <translation>Envoyer la commande</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Fermer</translation>
        </message>
        <message>
            <source>Show Brightness Limiter</source>
            <translation>Limiteur de luminosité de l'enseigne</translation>
        </message>
        <message>
            <source>Retrive data error...</source>
            <translation>Erreur de lecture des données...</translation>
        </message>
    </context>
    <context>
        <name>TComportEditForm</name>
        <message>
            <source>Communication Settings</source>
            <translation>Paramètres de communication</translation>
        </message>
        <message>
            <source>Use user-defined Modem Initialization Strings:</source>
            <translation>Utiliser une chaîne d'initialisation du modem personnalisée :</translation>
        </message>
        <message>
            <source>(Default: ATS0=0S37=9)</source>
            <translation>(Par défaut : ATS0=0S37=9)</translation>
        </message>
        <message>
            <source>Wakeup Response</source>
            <translation>Réponse au réveil</translation>
        </message>
        <message>
            <source> ACK</source>
            <translation> ACK</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Internet IP</source>
            <translation>Adresse IP Internet</translation>
        </message>
        <message>
            <source>Port</source>
            <translation>Port</translation>
        </message>
        <message>
            <source>Com Port</source>
            <translation>Port COM</translation>
        </message>
        <message>
            <source>Baud Rate</source>
            <translation>Débit en bauds</translation>
        </message>
        <message>
            <source>ID:</source>
            <translation>ID :</translation>
        </message>
        <message>
            <source>(1, 2, 3, 5-8,...)</source>
            <translation>(1, 2, 3, 5-8,...)</translation>
        </message>
    </context>
    <context>
        <name>TConnectInformationForm</name>
        <message>
            <source>Connect Information</source>
            <translation>Informations de connexion</translation>
        </message>
    </context>
    <context>
        <name>TDirectBrightnessEditForm</name>
        <message>
            <source>Brightness</source>
            <translation>Luminosité</translation>
        </message>
        <message>
            <source>Set Direct Adjust Brightness</source>
            <translation>Régler directement la luminosité</translation>
        </message>
    </context>
    <context>
        <name>TGVAREditForm</name>
        <message>
            <source>Send Variables</source>
            <translation>Envoyer les variables</translation>
        </message>
        <message>
            <source>Value</source>
            <translation>Valeur</translation>
        </message>
        <message>
            <source>FORE</source>
            <translation>AVANT</translation>
        </message>
        <message>
            <source>BACK</source>
            <translation>FOND</translation>
        </message>
        <message>
            <source>Hint</source>
            <translation>Note</translation>
        </message>
        <message>
            <source>&amp;Send</source>
            <translation>&amp;Envoyer</translation>
        </message>
        <message>
            <source>&amp;Exit</source>
            <translation>&amp;Quitter</translation>
        </message>
        <message>
            <source>Invalid colour of variable %1</source>
            <translation>Couleur de la variable %1 non valide</translation>
        </message>
        <message>
            <source>Variable %1: the sign cannot show &quot;%2&quot;.</source>
            <translation>Variable %1 : l&apos;enseigne ne peut pas afficher « %2 ».</translation>
        </message>
    </context>
    <context>
        <name>TGVARSelectForm</name>
        <message>
            <source>Select Variables</source>
            <translation>Choisir une variable</translation>
        </message>
    </context>
    <context>
        <name>TLevelEditForm</name>
        <message>
            <source>&amp;OK</source>
            <translation>&amp;OK</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
        <message>
            <source>Reduced Level:</source>
            <translation>Niveau réduit :</translation>
        </message>
    </context>
    <context>
        <name>TMacConfigForm</name>
        <message>
            <source>Sign MAC Address Configuration</source>
            <translation>Adresse MAC de l'enseigne</translation>
        </message>
        <message>
            <source>Last used MAC:</source>
            <translation>Dernière MAC utilisée :</translation>
        </message>
        <message>
            <source>New MAC address:</source>
            <translation>Nouvelle adresse MAC :</translation>
        </message>
        <message>
            <source>+ 1</source>
            <translation>+ 1</translation>
        </message>
        <message>
            <source>- 1</source>
            <translation>- 1</translation>
        </message>
        <message>
            <source>Send new MAC</source>
            <translation>Envoyer la nouvelle MAC</translation>
        </message>
        <message>
            <source>Exit</source>
            <translation>Quitter</translation>
        </message>
    </context>
    <context>
        <name>TNetConfigForm</name>
        <message>
            <source>Net Config</source>
            <translation>Configuration réseau</translation>
        </message>
        <message>
            <source>IP</source>
            <translation>IP</translation>
        </message>
        <message>
            <source>Netmask</source>
            <translation>Masque de sous-réseau</translation>
        </message>
        <message>
            <source>gateway</source>
            <translation>passerelle</translation>
        </message>
        <message>
            <source>Send Config</source>
            <translation>Envoyer la configuration</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
    </context>
    <context>
        <name>TScheduleBrightnessForm</name>
        <message>
            <source>%1: no brightness level</source>
            <translation>%1 : aucun niveau de luminosité</translation>
        </message>
        <message>
            <source>Schedule Brightness</source>
            <translation>Programme de luminosité</translation>
        </message>
        <message>
            <source>TIME</source>
            <translation>HEURE</translation>
        </message>
        <message>
            <source>Brightness (1-100)</source>
            <translation>Luminosité (1-100)</translation>
        </message>
        <message>
            <source>Double click to enable Auto Brightness</source>
            <translation>Double-cliquer pour la luminosité automatique</translation>
        </message>
        <message>
            <source>Send Brightness</source>
            <translation>Envoyer la luminosité</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
    </context>
    <context>
        <name>TScheduleEditForm</name>
        <message>
            <source>The desktop's browser could not show %1</source>
            <translation>Le navigateur du bureau n'a pas pu afficher %1</translation>
        </message>
        <message>
            <source>Cancelled by user...</source>
            <translation>Annulé par l&apos;utilisateur...</translation>
        </message>
        <message>
            <source>Message Run Schedule</source>
            <translation>Programme de diffusion des messages</translation>
        </message>
        <message>
            <source>Direct Link</source>
            <translation>Liaison directe</translation>
        </message>
        <message>
            <source>Telephone Modem</source>
            <translation>Modem téléphonique</translation>
        </message>
        <message>
            <source>Internet</source>
            <translation>Internet</translation>
        </message>
        <message>
            <source>&amp;Browse File</source>
            <translation>&amp;Parcourir</translation>
        </message>
        <message>
            <source>&amp;Preview</source>
            <translation>A&amp;perçu</translation>
        </message>
        <message>
            <source>&amp;Delete</source>
            <translation>&amp;Supprimer</translation>
        </message>
        <message>
            <source>&amp;Delete All</source>
            <translation>Supprimer &amp;tout</translation>
        </message>
        <message>
            <source>&amp;Help</source>
            <translation>&amp;Aide</translation>
        </message>
        <message>
            <source>&amp;Send</source>
            <translation>&amp;Envoyer</translation>
        </message>
        <message>
            <source>&amp;Exit</source>
            <translation>&amp;Quitter</translation>
        </message>
        <message>
            <source>Schedule Name:</source>
            <translation>Nom du programme :</translation>
        </message>
        <message>
            <source>Default Connection settings is shown below and do not change it. Only when you want to send to multiple signs or locations, you can change the settings below.</source>
            <translation>Les paramètres de connexion par défaut sont affichés ci-dessous : ne les modifiez pas. Modifiez-les seulement pour envoyer à plusieurs enseignes ou à plusieurs endroits.</translation>
        </message>
        <message>
            <source>ID</source>
            <translation>ID</translation>
        </message>
        <message>
            <source>Baud:</source>
            <translation>Bauds :</translation>
        </message>
        <message>
            <source>Tel:</source>
            <translation>Tél. :</translation>
        </message>
        <message>
            <source>IP Address</source>
            <translation>Adresse IP</translation>
        </message>
        <message>
            <source>Port</source>
            <translation>Port</translation>
        </message>
        <message>
            <source>Message file</source>
            <translation>Fichier de message</translation>
        </message>
        <message>
            <source>StartDate</source>
            <translation>Date début</translation>
        </message>
        <message>
            <source>EndDate</source>
            <translation>Date fin</translation>
        </message>
        <message>
            <source>StartTime</source>
            <translation>Heure début</translation>
        </message>
        <message>
            <source>EndTime</source>
            <translation>Heure fin</translation>
        </message>
        <message>
            <source>Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>S</source>
            <comment>Sunday</comment>
            <translation>D</translation>
        </message>
        <message>
            <source>M</source>
            <comment>Monday</comment>
            <translation>L</translation>
        </message>
        <message>
            <source>T</source>
            <comment>Tuesday</comment>
            <translation>M</translation>
        </message>
        <message>
            <source>W</source>
            <comment>Wednesday</comment>
            <translation>M</translation>
        </message>
        <message>
            <source>T</source>
            <comment>Thursday</comment>
            <translation>J</translation>
        </message>
        <message>
            <source>F</source>
            <comment>Friday</comment>
            <translation>V</translation>
        </message>
        <message>
            <source>S</source>
            <comment>Saturday</comment>
            <translation>S</translation>
        </message>
        <message>
            <source>Message1</source>
            <translation>Message 1</translation>
        </message>
        <message>
            <source>Message2</source>
            <translation>Message 2</translation>
        </message>
        <message>
            <source>Message3</source>
            <translation>Message 3</translation>
        </message>
        <message>
            <source>Message4</source>
            <translation>Message 4</translation>
        </message>
        <message>
            <source>Message5</source>
            <translation>Message 5</translation>
        </message>
        <message>
            <source>Cannot read the schedule file %1</source>
            <translation>Impossible de lire le fichier de programme %1</translation>
        </message>
        <message>
            <source>Error: Default File %1 does not exist</source>
            <translation>Erreur : le fichier par défaut %1 n'existe pas</translation>
        </message>
        <message>
            <source>File does not exist: %1</source>
            <translation>Le fichier n'existe pas : %1</translation>
        </message>
        <message>
            <source>Help file signcomposer.html not found
%1</source>
            <translation>Fichier d'aide signcomposer.html introuvable
%1</translation>
        </message>
        <message>
            <source>Schedule send failed (%1)</source>
            <translation>Échec de l'envoi du programme (%1)</translation>
        </message>
        <message>
            <source>The schedule file %1 is too short and is not used</source>
            <translation>Le fichier de programme %1 est trop court et n'est pas utilisé</translation>
        </message>
        <message>
            <source>The schedule file %1 did not read whole: changes to it are not saved.</source>
            <translation>Le fichier de programmes %1 n&apos;a pas été lu en entier : les modifications n&apos;y sont pas enregistrées.</translation>
        </message>
        <message>
            <source>The sign ID %1 does not fit a schedule of an older sign, which takes 1 to %2: the schedule keeps its own ID.</source>
            <translation>L&apos;ID d&apos;enseigne %1 ne tient pas dans un programme d&apos;enseigne ancienne, qui accepte 1 à %2 : le programme garde son propre ID.</translation>
        </message>
    </context>
    <context>
        <name>TScheduleOnOffForm</name>
        <message>
            <source>Power ON</source>
            <translation>Allumage</translation>
        </message>
        <message>
            <source>Power OFF</source>
            <translation>Extinction</translation>
        </message>
        <message>
            <source>Schedule On/Off</source>
            <translation>Programme marche/arrêt</translation>
        </message>
        <message>
            <source>Show Schedule On/Off</source>
            <translation>Programme marche/arrêt de l'enseigne</translation>
        </message>
    </context>
    <context>
        <name>TScheduleRebootForm</name>
        <message>
            <source>Reboot</source>
            <translation>Redémarrage</translation>
        </message>
        <message>
            <source>Schedule Reboot</source>
            <translation>Programme de redémarrage</translation>
        </message>
        <message>
            <source>Show Schedule Reboot</source>
            <translation>Programme de redémarrage de l'enseigne</translation>
        </message>
    </context>
    <context>
        <name>TViewLogForm</name>
        <message>
            <source>View Log</source>
            <translation>Voir le journal</translation>
        </message>
        <message>
            <source>&amp;OK</source>
            <translation>&amp;OK</translation>
        </message>
    </context>
    <context>
        <name>TSignMenu</name>
        <message>
            <source>Command not sent.</source>
            <translation>Commande non envoyée.</translation>
        </message>
        <message>
            <source>Sign information read.</source>
            <translation>Informations de l’enseigne lues.</translation>
        </message>
        <message>
            <source>Sign information not read.</source>
            <translation>Informations de l’enseigne non lues.</translation>
        </message>
        <message>
            <source>Sign adjusted.</source>
            <translation>Enseigne réglée.</translation>
        </message>
        <message>
            <source>Sign not adjusted.</source>
            <translation>Enseigne non réglée.</translation>
        </message>
        <message>
            <source>Cancelled by user...</source>
            <translation>Annulé par l&apos;utilisateur...</translation>
        </message>
        <message>
            <source>Schedule File</source>
            <translation>Fichier de programmes</translation>
        </message>
        <message>
            <source>&amp;Sign</source>
            <translation>&amp;Enseigne</translation>
        </message>
        <message>
            <source>Communication Settings</source>
            <translation>Paramètres de communication</translation>
        </message>
        <message>
            <source>Set On/Off Schedule</source>
            <translation>Programme marche/arrêt</translation>
        </message>
        <message>
            <source>Set Reboot Schedule</source>
            <translation>Programme de redémarrage</translation>
        </message>
        <message>
            <source>Set Brightness Limiter</source>
            <translation>Limiteur de luminosité</translation>
        </message>
        <message>
            <source>Set Brightness Schedule</source>
            <translation>Programme de luminosité</translation>
        </message>
        <message>
            <source>Set Sign Network Configuration</source>
            <translation>Configuration réseau de l'enseigne</translation>
        </message>
        <message>
            <source>Set Sign MAC Address</source>
            <translation>Adresse MAC de l'enseigne</translation>
        </message>
        <message>
            <source>Update Sign Firmware</source>
            <translation>Mettre à jour le micrologiciel de l'enseigne</translation>
        </message>
        <message>
            <source>Send &amp;Variables</source>
            <translation>Envoyer les &amp;variables</translation>
        </message>
        <message>
            <source>&amp;Older Signs</source>
            <translation>Enseignes &amp;anciennes</translation>
        </message>
        <message>
            <source>Telephone Number...</source>
            <translation>Numéro de téléphone...</translation>
        </message>
        <message>
            <source>Direct Adjust Brightness...</source>
            <translation>Régler directement la luminosité...</translation>
        </message>
        <message>
            <source>Brightness by Time-of-day...</source>
            <translation>Luminosité selon l'heure...</translation>
        </message>
        <message>
            <source>Adjust Temperature...</source>
            <translation>Corriger la température...</translation>
        </message>
        <message>
            <source>Confirm</source>
            <translation>Confirmer</translation>
        </message>
        <message>
            <source>Do you really want to clear all schedules?</source>
            <translation>Voulez-vous vraiment effacer tous les programmes ?</translation>
        </message>
        <message>
            <source>Get Sign Information...</source>
            <translation>Lire les informations de l’enseigne...</translation>
        </message>
    </context>
    <context>
        <name>TTelEditForm</name>
        <message>
            <source>Phone number</source>
            <translation>Numéro de téléphone</translation>
        </message>
        <message>
            <source>&amp;OK</source>
            <translation>&amp;OK</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
        <message>
            <source>Tel:</source>
            <translation>Tél. :</translation>
        </message>
    </context>
    <context>
        <name>TTemperatureEditForm</name>
        <message>
            <source>%1 is sent as %2F</source>
            <translation>%1 est envoyé comme %2F</translation>
        </message>
        <message>
            <source>Adjust Temperature</source>
            <translation>Corriger la température</translation>
        </message>
        <message>
            <source>&amp;OK</source>
            <translation>&amp;OK</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
        <message>
            <source>Temperature Offset:</source>
            <translation>Correction de température :</translation>
        </message>
        <message>
            <source>( For Fahrenheit degree, use -1F, 0F, +1F, +2F, etc.<byte value="xd" />
For Celsius degree, use -0.5C, +0C, +0.5C, +1C or 1.5C, etc)</source>
            <translation>( En degrés Fahrenheit : -1F, 0F, +1F, +2F, etc.<byte value="xd" />
En degrés Celsius : -0.5C, +0C, +0.5C, +1C ou 1.5C, etc)</translation>
        </message>
    </context>
    <context>
        <name>TTimeRowsForm</name>
        <message>
            <source>Retrive data error...</source>
            <translation>Erreur de lecture des données...</translation>
        </message>
        <message>
            <source>Enabled</source>
            <translation>Activé</translation>
        </message>
        <message>
            <source>Retrive From Sign</source>
            <translation>Lire depuis l'enseigne</translation>
        </message>
        <message>
            <source>Send Command</source>
            <translation>Envoyer la commande</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Fermer</translation>
        </message>
    </context>
    <context>
        <name>TTimeofdayBrightnessEditForm</name>
        <message>
            <source>Time-of-day</source>
            <translation>Selon l'heure</translation>
        </message>
        <message>
            <source>Set Brightness by Time-of-day</source>
            <translation>Régler la luminosité selon l'heure</translation>
        </message>
        <message>
            <source>Start Time - Stop Time</source>
            <translation>Heure de début - Heure de fin</translation>
        </message>
        <message>
            <source>Time input error!!</source>
            <translation>Erreur de saisie de l'heure !!</translation>
        </message>
    </context>
    <context>
        <name>TUpdateSignForm</name>
        <message>
            <source>Update Sign Firmware</source>
            <translation>Mettre à jour le micrologiciel de l'enseigne</translation>
        </message>
        <message>
            <source>Warning</source>
            <translation>Avertissement</translation>
        </message>
        <message>
            <source> DO NOT use this command unless you have
 contacted an Plavo Technical Support personnel
 or been instructed by an Plavo Technical Support
 personnel to perform this action. This command
 will update your LED sign firmware, and when
 used incorrectly will cause your LED sign board
 to stop functioning. Time required for the update
 depends on the speed of communication and can vary
 from a few minutes to forty minutes (typical).
 DO NOT interrupt the process or turn the sign power
 off once the process begins.

 Press Y to continue or N to abort</source>
            <translation> N'utilisez PAS cette commande sans avoir
 contacté le support technique de Plavo
 ou sans y avoir été invité par un membre du
 support technique de Plavo. Cette commande
 met à jour le micrologiciel de votre enseigne et,
 mal employée, arrête le fonctionnement de la carte
 de votre enseigne. La durée de la mise à jour
 dépend de la vitesse de communication et va
 de quelques minutes à quarante minutes (en général).
 N'interrompez PAS l'opération et ne coupez pas
 l'alimentation de l'enseigne une fois qu'elle a commencé.

 Appuyez sur O pour continuer ou sur N pour abandonner</translation>
        </message>
        <message>
            <source>Get Sign Version Information</source>
            <translation>Lire les versions de l'enseigne</translation>
        </message>
        <message>
            <source>Update Sign</source>
            <translation>Mettre à jour l'enseigne</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Firmware file:</source>
            <translation>Fichier du micrologiciel :</translation>
        </message>
        <message>
            <source>Firmware file</source>
            <translation>Fichier du micrologiciel</translation>
        </message>
        <message>
            <source>File Format error...</source>
            <translation>Erreur de format de fichier...</translation>
        </message>
        <message>
            <source>File format error...</source>
            <translation>Erreur de format de fichier...</translation>
        </message>
        <message>
            <source>Choose the firmware file first (the &quot;...&quot; button).</source>
            <translation>Choisissez d&apos;abord le fichier du micrologiciel (le bouton « ... »).</translation>
        </message>
    </context>
    <context>
        <name>TFormatCommands</name>
        <message>
            <source>The font %1 could not be deleted: %2</source>
            <translation>La police %1 n&apos;a pas pu être supprimée : %2</translation>
        </message>
        <message>
            <source>The font %1 was changed, but cannot be read: its text shows in the built-in font.
%2</source>
            <translation>La police %1 a été modifiée, mais ne peut pas être lue : son texte s&apos;affiche dans la police intégrée.
%2</translation>
        </message>
        <message>
            <source>The font editor is already open on %1: close it first.</source>
            <translation>L&apos;éditeur de polices est déjà ouvert sur %1 : fermez-le d&apos;abord.</translation>
        </message>
        <message>
            <source>The composer closes when the font editor has ended.</source>
            <translation>Le compositeur se fermera à la fermeture de l&apos;éditeur de polices.</translation>
        </message>
        <message>
            <source>&amp;Nuvix Graphic Creator</source>
            <translation>&amp;Créateur graphique Nuvix</translation>
        </message>
        <message>
            <source>&amp;Setup</source>
            <translation>&amp;Configuration</translation>
        </message>
        <message>
            <source>Sign Se&amp;tup</source>
            <translation>Configuration du &amp;panneau</translation>
        </message>
        <message>
            <source>Fon&amp;ts</source>
            <translation>&amp;Polices</translation>
        </message>
        <message>
            <source>Import Font File</source>
            <translation>Importer un fichier de police</translation>
        </message>
        <message>
            <source>Delete Imported Font</source>
            <translation>Supprimer une police importée</translation>
        </message>
        <message>
            <source>Edit Imported Font</source>
            <translation>Modifier une police importée</translation>
        </message>
        <message>
            <source>Nuvix Font Editor</source>
            <translation>Éditeur de polices Nuvix</translation>
        </message>
        <message>
            <source>&amp;Logo</source>
            <translation>&amp;Logo</translation>
        </message>
        <message>
            <source>&amp;Browse</source>
            <translation>&amp;Parcourir</translation>
        </message>
        <message>
            <source>Counter</source>
            <translation>Compteur</translation>
        </message>
        <message>
            <source>Zoom Out</source>
            <translation>Zoom arrière</translation>
        </message>
        <message>
            <source>Zoom In</source>
            <translation>Zoom avant</translation>
        </message>
        <message>
            <source>Import Font</source>
            <translation>Importer une police</translation>
        </message>
        <message>
            <source>Delete Font</source>
            <translation>Supprimer une police</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Supprimer</translation>
        </message>
        <message>
            <source>Edit Font</source>
            <translation>Modifier une police</translation>
        </message>
        <message>
            <source>Edit</source>
            <translation>Modifier</translation>
        </message>
        <message>
            <source>No Imported Font available...</source>
            <translation>Aucune police importée disponible...</translation>
        </message>
        <message>
            <source>Cannot Import Font from %s...</source>
            <translation>Impossible d'importer une police depuis %s...</translation>
        </message>
        <message>
            <source>The open message uses the font %1. Delete it all the same?</source>
            <translation>Le message ouvert utilise la police %1. La supprimer quand même ?</translation>
        </message>
        <message>
            <source>Do you want to change to %d X %d</source>
            <translation>Voulez-vous passer à %d X %d</translation>
        </message>
        <message>
            <source>%s and %s colors.</source>
            <translation>%s, en %s.</translation>
        </message>
    </context>
    <context>
        <name>TToolPanel</name>
        <message>
            <source>Fonts</source>
            <translation>Polices</translation>
        </message>
        <message>
            <source>Forground Color</source>
            <translation>Couleur du texte</translation>
        </message>
        <message>
            <source>Background Color</source>
            <translation>Couleur de fond</translation>
        </message>
        <message>
            <source>Shadow Color</source>
            <translation>Couleur de l'ombre</translation>
        </message>
        <message>
            <source>Bold</source>
            <translation>Gras</translation>
        </message>
        <message>
            <source>Flash </source>
            <translation>Clignotant </translation>
        </message>
        <message>
            <source>Shadow Text</source>
            <translation>Texte ombré</translation>
        </message>
        <message>
            <source>Outline Text</source>
            <translation>Texte contouré</translation>
        </message>
        <message>
            <source>Random Color Text</source>
            <translation>Texte en couleurs aléatoires</translation>
        </message>
        <message>
            <source>Date, Time and Temp</source>
            <translation>Date, heure et température</translation>
        </message>
        <message>
            <source>Variables</source>
            <translation>Variables</translation>
        </message>
        <message>
            <source>European characters</source>
            <translation>Caractères européens</translation>
        </message>
    </context>
    <context>
        <name>TEuropeanInputForm</name>
        <message>
            <source>European</source>
            <translation>Européen</translation>
        </message>
    </context>
    <context>
        <name>TChangeSizeForm</name>
        <message>
            <source>Sign Setup</source>
            <translation>Configuration du panneau</translation>
        </message>
        <message>
            <source>Resolution</source>
            <translation>Résolution</translation>
        </message>
        <message>
            <source>Width</source>
            <translation>Largeur</translation>
        </message>
        <message>
            <source>Height</source>
            <translation>Hauteur</translation>
        </message>
        <message>
            <source>pixels</source>
            <translation>pixels</translation>
        </message>
        <message>
            <source>Height for Single Line Sign</source>
            <translation>Hauteur d'un panneau à une ligne</translation>
        </message>
        <message>
            <source>Normal (8 pixels)</source>
            <translation>Normale (8 pixels)</translation>
        </message>
        <message>
            <source>7 pixels</source>
            <translation>7 pixels</translation>
        </message>
        <message>
            <source>Color</source>
            <translation>Couleur</translation>
        </message>
        <message>
            <source>The height of a multiple-line sign and the width go in steps of 8 pixels.</source>
            <translation>La hauteur d'un panneau à plusieurs lignes et la largeur vont par pas de 8 pixels.</translation>
        </message>
        <message>
            <source>&amp;OK</source>
            <translation>&amp;OK</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
        <message>
            <source>Height can not be zero...</source>
            <translation>La hauteur ne peut pas être nulle...</translation>
        </message>
        <message>
            <source>Height must be the multiple of %d</source>
            <translation>La hauteur doit être un multiple de %d</translation>
        </message>
        <message>
            <source>Height can not be more than %d</source>
            <translation>La hauteur ne peut pas dépasser %d</translation>
        </message>
        <message>
            <source>is not a valid integer value</source>
            <translation>n'est pas un nombre entier valide</translation>
        </message>
        <message>
            <source>Width can not be more than %d</source>
            <translation>La largeur ne peut pas dépasser %d</translation>
        </message>
    </context>
    <context>
        <name>TBFramePropertyForm</name>
        <message>
            <source>BFrame Property</source>
            <translation>Propriétés du cadre de fond</translation>
        </message>
        <message>
            <source>TEXT:</source>
            <translation>TEXTE :</translation>
        </message>
        <message>
            <source>Text Color:</source>
            <translation>Couleur du texte :</translation>
        </message>
        <message>
            <source>Background Color:</source>
            <translation>Couleur de fond :</translation>
        </message>
        <message>
            <source>Font:</source>
            <translation>Police :</translation>
        </message>
        <message>
            <source>Style</source>
            <translation>Style</translation>
        </message>
        <message>
            <source>Font Size Adjust:</source>
            <translation>Ajustement de la taille :</translation>
        </message>
        <message>
            <source>More Font...</source>
            <translation>Autres polices...</translation>
        </message>
        <message>
            <source>Alignment</source>
            <translation>Alignement</translation>
        </message>
        <message>
            <source>Left justify</source>
            <translation>À gauche</translation>
        </message>
        <message>
            <source>Center</source>
            <translation>Centré</translation>
        </message>
        <message>
            <source>Right justify</source>
            <translation>À droite</translation>
        </message>
        <message>
            <source>The colours of a background frame are chosen on RGB, R256 and Y256 signs. On this sign the T button beside the box makes the colour transparent.</source>
            <translation>Les couleurs d&apos;un cadre de fond se choisissent sur les panneaux RGB, R256 et Y256. Sur ce panneau, le bouton T à côté de la case rend la couleur transparente.</translation>
        </message>
        <message>
            <source>Info</source>
            <translation>Info</translation>
        </message>
    </context>
    <context>
        <name>TBFrameLogoSelectForm</name>
        <message>
            <source>Logo Select</source>
            <translation>Choix du logo</translation>
        </message>
        <message>
            <source>Start:</source>
            <translation>Début :</translation>
        </message>
        <message>
            <source>End:</source>
            <translation>Fin :</translation>
        </message>
        <message>
            <source>&amp;Browse File</source>
            <translation>&amp;Parcourir</translation>
        </message>
        <message>
            <source>Clear</source>
            <translation>Effacer</translation>
        </message>
        <message>
            <source>Browse &amp;Last File</source>
            <translation>&amp;Dernier fichier</translation>
        </message>
        <message>
            <source>&amp;OK</source>
            <translation>&amp;OK</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
        <message>
            <source>%1 Unknown file format...</source>
            <translation>%1 Format de fichier inconnu...</translation>
        </message>
        <message>
            <source>%1 Unknown File Format!</source>
            <translation>%1 Format de fichier inconnu !</translation>
        </message>
        <message>
            <source>Video Files(*.AVI,*.MPG,*.MPEG)</source>
            <translation>Fichiers vidéo(*.AVI,*.MPG,*.MPEG)</translation>
        </message>
        <message>
            <source>Zol &amp; Bitmap Files</source>
            <translation>Fichiers Zol et images</translation>
        </message>
        <message>
            <source>Plavo Video Files</source>
            <translation>Fichiers vidéo Plavo</translation>
        </message>
        <message>
            <source>All Supported Files</source>
            <translation>Tous les fichiers pris en charge</translation>
        </message>
        <message>
            <source>This is RAWVIDEO file...

 Do you want to convert it to smaller file size?</source>
            <translation>Ce fichier est en RAWVIDEO...

 Voulez-vous le convertir en un fichier plus petit ?</translation>
        </message>
        <message>
            <source>This is MPEG2 file...

 Do you want to resize?</source>
            <translation>Ce fichier est en MPEG2...

 Voulez-vous le redimensionner ?</translation>
        </message>
        <message>
            <source>This is H264 file...

 Do you want to resize?</source>
            <translation>Ce fichier est en H264...

 Voulez-vous le redimensionner ?</translation>
        </message>
        <message>
            <source>This Video Format is not supported...

 Do you want to convert it?</source>
            <translation>Ce format vidéo n'est pas pris en charge...

 Voulez-vous le convertir ?</translation>
        </message>
        <message>
            <source>Reload Animations</source>
            <translation>Rechargement des animations</translation>
        </message>
    </context>
    <context>
        <name>TImportFontFileForm</name>
        <message>
            <source>FileName</source>
            <translation>Nom du fichier</translation>
        </message>
        <message>
            <source>&amp;OK</source>
            <translation>&amp;OK</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
        <message>
            <source>Please assign Folder name...</source>
            <translation>Veuillez indiquer un dossier...</translation>
        </message>
    </context>
    <context>
        <name>TSelectFontForm</name>
        <message>
            <source>FONTS</source>
            <translation>POLICES</translation>
        </message>
    </context>
    <context>
        <name>TEditTools</name>
        <message>
            <source>A logo goes into the text of a text frame: make this frame one with its A button first.</source>
            <translation>Un logo se place dans le texte d'un cadre de texte : faites d'abord de ce cadre un cadre de texte avec son bouton A.</translation>
        </message>
        <message>
            <source>C&amp;ut</source>
            <translation>Co&amp;uper</translation>
        </message>
        <message>
            <source>&amp;Copy</source>
            <translation>&amp;Copier</translation>
        </message>
        <message>
            <source>&amp;Paste</source>
            <translation>C&amp;oller</translation>
        </message>
        <message>
            <source>Frame &amp;Inspector</source>
            <translation>&amp;Inspecteur de cadres</translation>
        </message>
        <message>
            <source>Logo File Inspector</source>
            <translation>Inspecteur des fichiers logo</translation>
        </message>
    </context>
    <context>
        <name>TFrameCommands</name>
        <message>
            <source>Graphic frames show only on signs of two or four colours. Choose such a sign in the Sign Size menu, which offers the sizes that SIGNCOMPOSER.DAT of the program folder lists.</source>
            <translation>Les cadres graphiques ne s&apos;affichent que sur les panneaux de deux ou quatre couleurs. Choisissez un tel panneau dans le menu Taille du panneau, qui propose les tailles que liste SIGNCOMPOSER.DAT du dossier du programme.</translation>
        </message>
        <message>
            <source>&amp;Functions</source>
            <translation>&amp;Fonctions</translation>
        </message>
        <message>
            <source>&amp;Animation</source>
            <translation>&amp;Animation</translation>
        </message>
        <message>
            <source>Graphic</source>
            <translation>Graphique</translation>
        </message>
        <message>
            <source>BFrame</source>
            <translation>Cadre F</translation>
        </message>
        <message>
            <source>&amp;Call Frame</source>
            <translation>Cadre d&apos;&amp;appel</translation>
        </message>
        <message>
            <source>&amp;Preview Frame</source>
            <translation>A&amp;perçu du cadre</translation>
        </message>
        <message>
            <source>Preview &amp;All</source>
            <translation>Aperçu de &amp;tout</translation>
        </message>
        <message>
            <source>Preview All Frames</source>
            <translation>Aperçu de tous les cadres</translation>
        </message>
        <message>
            <source>No more animations fit into this message (255 at most)!!</source>
            <translation>Ce message ne peut plus recevoir d'animation (255 au plus) !!</translation>
        </message>
        <message>
            <source>The animation of this frame is missing!!</source>
            <translation>L'animation de ce cadre est introuvable !!</translation>
        </message>
        <message>
            <source>Graphic frames show only on signs of two or four colours. The sign now follows the message file that was opened: open a message made for such a sign, or start the composer again and choose one in its Sign Size menu.</source>
            <translation>Les cadres graphiques ne s&apos;affichent que sur les panneaux de deux ou quatre couleurs. Le panneau suit maintenant le fichier de message ouvert : ouvrez un message fait pour un tel panneau, ou redémarrez le compositeur et choisissez-en un dans son menu Taille du panneau.</translation>
        </message>
    </context>
    <context>
        <name>TFrameSelectForm</name>
        <message>
            <source>The frames are not pasted: this message has no room for the sub-file %1 they call (SUB FILE full!!).</source>
            <translation>Les cadres ne sont pas collés : ce message n&apos;a pas de place pour le sous-fichier %1 qu&apos;ils appellent (SUB FILE full!!).</translation>
        </message>
        <message>
            <source>The frames are not pasted: the back logo %1 of a frame cannot be read.</source>
            <translation>Les cadres ne sont pas collés : le logo de fond %1 d&apos;un cadre ne peut pas être lu.</translation>
        </message>
        <message>
            <source>Size or Color do not match...

Frame Information:  %1 X %2   %3 Colors

Only frames of this sign&apos;s size and colors can be pasted.</source>
            <translation>La taille ou les couleurs ne correspondent pas...

Informations des cadres :  %1 X %2, en %3

Seuls des cadres de la taille et des couleurs de ce panneau peuvent être collés.</translation>
        </message>
        <message>
            <source>Frame Inspector</source>
            <translation>Inspecteur de cadres</translation>
        </message>
        <message>
            <source>Move Up</source>
            <translation>Monter</translation>
        </message>
        <message>
            <source>Move Down</source>
            <translation>Descendre</translation>
        </message>
        <message>
            <source>Remove selected frames Ctrl+Del</source>
            <translation>Supprimer les cadres sélectionnés Ctrl+Suppr</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Copier</translation>
        </message>
        <message>
            <source>Cut</source>
            <translation>Couper</translation>
        </message>
        <message>
            <source>Paste</source>
            <translation>Coller</translation>
        </message>
        <message>
            <source>Copy Frames Ctrl+B</source>
            <translation>Copier les cadres Ctrl+B</translation>
        </message>
        <message>
            <source>Cut Frames Ctrl+T</source>
            <translation>Couper les cadres Ctrl+T</translation>
        </message>
        <message>
            <source>Paste Frames Ctrl+P</source>
            <translation>Coller les cadres Ctrl+P</translation>
        </message>
        <message>
            <source>&amp;Edit</source>
            <translation>&amp;Édition</translation>
        </message>
        <message>
            <source>&amp;Copy frames</source>
            <translation>&amp;Copier les cadres</translation>
        </message>
        <message>
            <source>C&amp;ut frames</source>
            <translation>Co&amp;uper les cadres</translation>
        </message>
        <message>
            <source>&amp;Paste frames</source>
            <translation>C&amp;oller les cadres</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Supprimer</translation>
        </message>
    </context>
    <context>
        <name>TFunctionForm</name>
        <message>
            <source>4. Select 'Message out' function(s).&#xd;
5. Click speed of function (fast to slow).&#xd;
7. For example, "Tt", "T2t2", "T", etc.&#xd;
8. Go to step 1 - 8 to add more functions.&#xd;
9. Click OK.</source>
            <translation>4. Choisissez la ou les fonctions de sortie.&#xd;
5. Cliquez la vitesse de la fonction (rapide à lente).&#xd;
7. Par exemple « Tt », « T2t2 », « T », etc.&#xd;
8. Reprenez les étapes 1 à 8 pour ajouter des fonctions.&#xd;
9. Cliquez OK.</translation>
        </message>
        <message>
            <source>1. Select 'Message in' function(s) first.&#xd;
2. Click speed of function (fast to slow).&#xd;
3. Select 'Pause' or 'Wait' times between&#xd;
    functions.</source>
            <translation>1. Choisissez d’abord la ou les fonctions d’entrée.&#xd;
2. Cliquez la vitesse de la fonction (rapide à lente).&#xd;
3. Choisissez les temps de « Pause » ou d’« Attente »&#xd;
    entre les fonctions.</translation>
        </message>
        <message>
            <source>Right Window&#xd;
'Message Out Function'</source>
            <translation>Fenêtre de droite&#xd;
« Fonction de sortie »</translation>
        </message>
        <message>
            <source>Left Window&#xd;
'Message In Function'</source>
            <translation>Fenêtre de gauche&#xd;
« Fonction d’entrée »</translation>
        </message>
        <message>
            <source>q: Pan Up</source>
            <translation>q: Panoramique haut</translation>
        </message>
        <message>
            <source>e: Erase frame</source>
            <translation>e: Effacer le cadre</translation>
        </message>
        <message>
            <source>n: Fall off</source>
            <translation>n: Chute sortante</translation>
        </message>
        <message>
            <source>s: Sink</source>
            <translation>s: Enfoncement</translation>
        </message>
        <message>
            <source>k: Sparkle off</source>
            <translation>k: Scintillement sortant</translation>
        </message>
        <message>
            <source>y: Zoom out 3</source>
            <translation>y: Zoom arrière 3</translation>
        </message>
        <message>
            <source>x: Zoom out 2</source>
            <translation>x: Zoom arrière 2</translation>
        </message>
        <message>
            <source>z: Zoom out 1</source>
            <translation>z: Zoom arrière 1</translation>
        </message>
        <message>
            <source>h: Half close</source>
            <translation>h: Demi-fermeture</translation>
        </message>
        <message>
            <source>f: Full close</source>
            <translation>f: Fermeture complète</translation>
        </message>
        <message>
            <source>d: Shift down</source>
            <translation>d: Glisser vers le bas</translation>
        </message>
        <message>
            <source>u: Shift up</source>
            <translation>u: Glisser vers le haut</translation>
        </message>
        <message>
            <source>t: Travel out &lt;&lt;</source>
            <translation>t: Défilement sortant &lt;&lt;</translation>
        </message>
        <message>
            <source>i: Frame out &gt;&gt;</source>
            <translation>i: Cadre sortant &gt;&gt;</translation>
        </message>
        <message>
            <source>a: Auto out</source>
            <translation>a: Sortie auto</translation>
        </message>
        <message>
            <source>&amp;a: Animation Loop</source>
            <translation>&amp;a: Boucle d’animation</translation>
        </message>
        <message>
            <source>&amp;d: Fade Out</source>
            <translation>&amp;d: Fondu de sortie</translation>
        </message>
        <message>
            <source>&amp;D: Fade In</source>
            <translation>&amp;D: Fondu d’entrée</translation>
        </message>
        <message>
            <source>&amp;f: Frame Fade Out</source>
            <translation>&amp;f: Fondu de sortie du cadre</translation>
        </message>
        <message>
            <source>&amp;F: Fill In</source>
            <translation>&amp;F: Remplissage</translation>
        </message>
        <message>
            <source>&amp;R: Rainbow text</source>
            <translation>&amp;R: Texte arc-en-ciel</translation>
        </message>
        <message>
            <source>w: Wait  (second)</source>
            <translation>w: Attente (secondes)</translation>
        </message>
        <message>
            <source>p: Pause (minutes)</source>
            <translation>p: Pause (minutes)</translation>
        </message>
        <message>
            <source>B: Blink</source>
            <translation>B: Clignotement</translation>
        </message>
        <message>
            <source>W: Weave</source>
            <translation>W: Tissage</translation>
        </message>
        <message>
            <source>N: Fall On</source>
            <translation>N: Chute entrante</translation>
        </message>
        <message>
            <source>L: Leak</source>
            <translation>L: Fuite</translation>
        </message>
        <message>
            <source>Q: Pan Down</source>
            <translation>Q: Panoramique bas</translation>
        </message>
        <message>
            <source>P: Pitch (A FRAME)</source>
            <translation>P: Lancer (UN CADRE)</translation>
        </message>
        <message>
            <source>K: Sparkle on</source>
            <translation>K: Scintillement entrant</translation>
        </message>
        <message>
            <source>O: Peel On &gt;&gt;</source>
            <translation>O: Dévoilement &gt;&gt;</translation>
        </message>
        <message>
            <source>E: Peel On &lt;&lt;</source>
            <translation>E: Dévoilement &lt;&lt;</translation>
        </message>
        <message>
            <source>V: Rotate V.</source>
            <translation>V: Rotation V.</translation>
        </message>
        <message>
            <source>R: Rotate H.</source>
            <translation>R: Rotation H.</translation>
        </message>
        <message>
            <source>C: Zoom in 4</source>
            <translation>C: Zoom avant 4</translation>
        </message>
        <message>
            <source>Y: Zoom in 3</source>
            <translation>Y: Zoom avant 3</translation>
        </message>
        <message>
            <source>X: Zoom in 2</source>
            <translation>X: Zoom avant 2</translation>
        </message>
        <message>
            <source>Z: Zoom in 1</source>
            <translation>Z: Zoom avant 1</translation>
        </message>
        <message>
            <source>H: Half Open</source>
            <translation>H: Demi-ouverture</translation>
        </message>
        <message>
            <source>F: Full Open</source>
            <translation>F: Ouverture complète</translation>
        </message>
        <message>
            <source>D: Scroll down</source>
            <translation>D: Défiler vers le bas</translation>
        </message>
        <message>
            <source>U: Scroll up</source>
            <translation>U: Défiler vers le haut</translation>
        </message>
        <message>
            <source>T: Travel in &lt;&lt;</source>
            <translation>T: Défilement entrant &lt;&lt;</translation>
        </message>
        <message>
            <source>I: Frame in &gt;&gt;</source>
            <translation>I: Cadre entrant &gt;&gt;</translation>
        </message>
        <message>
            <source>A: Auto in</source>
            <translation>A: Entrée auto</translation>
        </message>
        <message>
            <source>Line Presentation Functions</source>
            <translation>Fonctions de présentation des lignes</translation>
        </message>
        <message>
            <source>Message In Functions</source>
            <translation>Fonctions d'entrée du message</translation>
        </message>
        <message>
            <source>Message Out Functions</source>
            <translation>Fonctions de sortie du message</translation>
        </message>
        <message>
            <source>Fast</source>
            <translation>Rapide</translation>
        </message>
        <message>
            <source>Slow</source>
            <translation>Lent</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>TGraphicFrameEditor</name>
        <message>
            <source>&amp;Remove</source>
            <translation>&amp;Supprimer</translation>
        </message>
        <message>
            <source>Re&amp;size</source>
            <translation>&amp;Redimensionner</translation>
        </message>
        <message>
            <source>&amp;Full frame</source>
            <translation>Cadre &amp;entier</translation>
        </message>
        <message>
            <source>&amp;Half frame</source>
            <translation>&amp;Demi-cadre</translation>
        </message>
        <message>
            <source>Original frame</source>
            <translation>Cadre d'origine</translation>
        </message>
        <message>
            <source>Bring to &amp;front</source>
            <translation>Mettre au &amp;premier plan</translation>
        </message>
        <message>
            <source>Send to &amp;back</source>
            <translation>Mettre à l'&amp;arrière-plan</translation>
        </message>
    </context>
    <context>
        <name>TGraphicFrameItemEditForm</name>
        <message>
            <source>Graphic Frame</source>
            <translation>Cadre graphique</translation>
        </message>
        <message>
            <source>New Text</source>
            <translation>Nouveau texte</translation>
        </message>
        <message>
            <source>New Logo</source>
            <translation>Nouveau logo</translation>
        </message>
        <message>
            <source>TEXT:</source>
            <translation>TEXTE :</translation>
        </message>
        <message>
            <source>Font</source>
            <translation>Police</translation>
        </message>
        <message>
            <source>Text Color:</source>
            <translation>Couleur du texte :</translation>
        </message>
        <message>
            <source>Background Color:</source>
            <translation>Couleur du fond :</translation>
        </message>
        <message>
            <source>Alignment</source>
            <translation>Alignement</translation>
        </message>
        <message>
            <source>Left justify</source>
            <translation>Aligné à gauche</translation>
        </message>
        <message>
            <source>Center</source>
            <translation>Centré</translation>
        </message>
        <message>
            <source>Right justify</source>
            <translation>Aligné à droite</translation>
        </message>
        <message>
            <source>TEXT1</source>
            <translation>TEXTE1</translation>
        </message>
        <message>
            <source>T: a new text, P: a new picture. Select a text item to edit its text, font and colours.</source>
            <translation>T : un nouveau texte, P : une nouvelle image. Choisissez un texte pour en modifier le texte, la police et les couleurs.</translation>
        </message>
    </context>
    <context>
        <name>TCallFrameDialog</name>
        <message>
            <source>CALL FRAME</source>
            <translation>CADRE D'APPEL</translation>
        </message>
        <message>
            <source>File name:</source>
            <translation>Nom du fichier :</translation>
        </message>
        <message>
            <source>Loop count:</source>
            <translation>Nombre de boucles :</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
        <message>
            <source>&amp;OK</source>
            <translation>&amp;OK</translation>
        </message>
    </context>
    <context>
        <name>TLogoSelectForm</name>
        <message>
            <source>All Files</source>
            <translation>Tous les fichiers</translation>
        </message>
        <message>
            <source>Sign Pictures</source>
            <translation>Images de l’enseigne</translation>
        </message>
        <message>
            <source>Select Logo</source>
            <translation>Choisir un logo</translation>
        </message>
        <message>
            <source>&amp;Browse File</source>
            <translation>&amp;Parcourir</translation>
        </message>
        <message>
            <source>Logo File:</source>
            <translation>Fichier logo :</translation>
        </message>
        <message>
            <source>Name:</source>
            <translation>Nom :</translation>
        </message>
        <message>
            <source>&amp;Insert</source>
            <translation>&amp;Insérer</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
        <message>
            <source>Index:</source>
            <translation>Index :</translation>
        </message>
        <message>
            <source>Zol Files(*.CXT,*.CXR)</source>
            <translation>Fichiers Zol(*.CXT,*.CXR)</translation>
        </message>
        <message>
            <source>CX4 Files</source>
            <translation>Fichiers CX4</translation>
        </message>
        <message>
            <source>No Logo is selected!</source>
            <translation>Aucun logo n'est choisi !</translation>
        </message>
    </context>
    <context>
        <name>TTokenSelectForm</name>
        <message>
            <source>Token</source>
            <translation>Jeton</translation>
        </message>
        <message>
            <source>Day Name</source>
            <translation>Nom du jour</translation>
        </message>
        <message>
            <source>Day NO.</source>
            <translation>N° du jour</translation>
        </message>
        <message>
            <source>Month Name</source>
            <translation>Nom du mois</translation>
        </message>
        <message>
            <source>Month NO.</source>
            <translation>N° du mois</translation>
        </message>
        <message>
            <source>Year</source>
            <translation>Année</translation>
        </message>
        <message>
            <source>Time - 12H</source>
            <translation>Heure - 12H</translation>
        </message>
        <message>
            <source>Time - 24H</source>
            <translation>Heure - 24H</translation>
        </message>
        <message>
            <source>Fahrenheit</source>
            <translation>Fahrenheit</translation>
        </message>
        <message>
            <source>Celsius</source>
            <translation>Celsius</translation>
        </message>
        <message>
            <source>AM / PM</source>
            <translation>AM / PM</translation>
        </message>
        <message>
            <source>Week Abbr</source>
            <translation>Jour abrégé</translation>
        </message>
        <message>
            <source>Month Abbr</source>
            <translation>Mois abrégé</translation>
        </message>
    </context>
    <context>
        <name>TAnimForm</name>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
        <message>
            <source>Animation</source>
            <translation>Animation</translation>
        </message>
        <message>
            <source>External Animation</source>
            <translation>Animation externe</translation>
        </message>
        <message>
            <source>Import Animation</source>
            <translation>Importer une animation</translation>
        </message>
        <message>
            <source>Export Animation</source>
            <translation>Exporter une animation</translation>
        </message>
        <message>
            <source>Speed:</source>
            <translation>Vitesse :</translation>
        </message>
        <message>
            <source>Repeat:</source>
            <translation>Répéter :</translation>
        </message>
        <message>
            <source>Wait</source>
            <translation>Attente</translation>
        </message>
        <message>
            <source>&amp;Preview</source>
            <translation>A&amp;perçu</translation>
        </message>
        <message>
            <source>Move</source>
            <translation>Déplacer</translation>
        </message>
        <message>
            <source>V.Step</source>
            <translation>Pas V.</translation>
        </message>
        <message>
            <source>H.Step</source>
            <translation>Pas H.</translation>
        </message>
        <message>
            <source>Insert File</source>
            <translation>Insérer un fichier</translation>
        </message>
        <message>
            <source>From</source>
            <translation>De</translation>
        </message>
        <message>
            <source>To</source>
            <translation>À</translation>
        </message>
        <message>
            <source>IMPORT</source>
            <translation>IMPORTER</translation>
        </message>
        <message>
            <source>EXPORT</source>
            <translation>EXPORTER</translation>
        </message>
        <message>
            <source>Delete File</source>
            <translation>Supprimer le fichier</translation>
        </message>
        <message>
            <source>&amp;OK</source>
            <translation>&amp;OK</translation>
        </message>
        <message>
            <source>H.STEP can not be zero...</source>
            <translation>Le PAS H. ne peut pas être nul...</translation>
        </message>
        <message>
            <source>V.STEP can not be zero...</source>
            <translation>Le PAS V. ne peut pas être nul...</translation>
        </message>
        <message>
            <source>The animation was exported without these pictures:</source>
            <translation>L&apos;animation a été exportée sans ces images :</translation>
        </message>
    </context>
    <context>
        <name>TAnimPreviewForm</name>
        <message>
            <source>Preview</source>
            <translation>Aperçu</translation>
        </message>
    </context>
    <context>
        <name>TMediaMenu</name>
        <message>
            <source>Media Browser</source>
            <translation>Navigateur de médias</translation>
        </message>
    </context>
    <context>
        <name>EffectNames</name>
        <message>
            <source>Fade Out</source>
            <translation>Fondu de sortie</translation>
        </message>
        <message>
            <source>Fade In</source>
            <translation>Fondu d’entrée</translation>
        </message>
        <message>
            <source>Animation Loop</source>
            <translation>Boucle d’animation</translation>
        </message>
        <message>
            <source>Fill In</source>
            <translation>Remplissage</translation>
        </message>
        <message>
            <source>Frame Fade out</source>
            <translation>Fondu de sortie du cadre</translation>
        </message>
        <message>
            <source>Rainbow effect</source>
            <translation>Effet arc-en-ciel</translation>
        </message>
        <message>
            <source>Pan Up</source>
            <translation>Panoramique vers le haut</translation>
        </message>
        <message>
            <source>Erase frame</source>
            <translation>Effacer le cadre</translation>
        </message>
        <message>
            <source>Fall off</source>
            <translation>Chute sortante</translation>
        </message>
        <message>
            <source>Sink</source>
            <translation>Enfoncement</translation>
        </message>
        <message>
            <source>Sparkle off</source>
            <translation>Scintillement sortant</translation>
        </message>
        <message>
            <source>Zoom out 3</source>
            <translation>Zoom arrière 3</translation>
        </message>
        <message>
            <source>Zoom out 2</source>
            <translation>Zoom arrière 2</translation>
        </message>
        <message>
            <source>Zoom out 1</source>
            <translation>Zoom arrière 1</translation>
        </message>
        <message>
            <source>Half close</source>
            <translation>Demi-fermeture</translation>
        </message>
        <message>
            <source>Full close</source>
            <translation>Fermeture complète</translation>
        </message>
        <message>
            <source>Shift down</source>
            <translation>Glisser vers le bas</translation>
        </message>
        <message>
            <source>Shift up</source>
            <translation>Glisser vers le haut</translation>
        </message>
        <message>
            <source>Travel out &lt;&lt;</source>
            <translation>Défilement sortant &lt;&lt;</translation>
        </message>
        <message>
            <source>Frame out &gt;&gt;</source>
            <translation>Cadre sortant &gt;&gt;</translation>
        </message>
        <message>
            <source>Auto out</source>
            <translation>Sortie auto</translation>
        </message>
        <message>
            <source>Pan Down</source>
            <translation>Panoramique vers le bas</translation>
        </message>
        <message>
            <source>Wait(second)</source>
            <translation>Attente (secondes)</translation>
        </message>
        <message>
            <source>Pause(minutes)</source>
            <translation>Pause (minutes)</translation>
        </message>
        <message>
            <source>Blink</source>
            <translation>Clignotement</translation>
        </message>
        <message>
            <source>Weave</source>
            <translation>Tissage</translation>
        </message>
        <message>
            <source>Fall On</source>
            <translation>Chute entrante</translation>
        </message>
        <message>
            <source>Leak</source>
            <translation>Fuite</translation>
        </message>
        <message>
            <source>Pitch</source>
            <translation>Lancer</translation>
        </message>
        <message>
            <source>Sparkle on</source>
            <translation>Scintillement entrant</translation>
        </message>
        <message>
            <source>Peel On &gt;&gt;</source>
            <translation>Dévoilement &gt;&gt;</translation>
        </message>
        <message>
            <source>Peel On &lt;&lt;</source>
            <translation>Dévoilement &lt;&lt;</translation>
        </message>
        <message>
            <source>Rotate V.</source>
            <translation>Rotation V.</translation>
        </message>
        <message>
            <source>Rotate H.</source>
            <translation>Rotation H.</translation>
        </message>
        <message>
            <source>Zoom in 4</source>
            <translation>Zoom avant 4</translation>
        </message>
        <message>
            <source>Zoom in 3</source>
            <translation>Zoom avant 3</translation>
        </message>
        <message>
            <source>Zoom in 2</source>
            <translation>Zoom avant 2</translation>
        </message>
        <message>
            <source>Zoom in 1</source>
            <translation>Zoom avant 1</translation>
        </message>
        <message>
            <source>Half Open</source>
            <translation>Demi-ouverture</translation>
        </message>
        <message>
            <source>Full Open</source>
            <translation>Ouverture complète</translation>
        </message>
        <message>
            <source>Scroll down</source>
            <translation>Défiler vers le bas</translation>
        </message>
        <message>
            <source>Scroll up</source>
            <translation>Défiler vers le haut</translation>
        </message>
        <message>
            <source>Travel in &lt;&lt;</source>
            <translation>Défilement entrant &lt;&lt;</translation>
        </message>
        <message>
            <source>Frame in &gt;&gt;</source>
            <translation>Cadre entrant &gt;&gt;</translation>
        </message>
        <message>
            <source>Auto in</source>
            <translation>Entrée auto</translation>
        </message>
    </context>
    <context>
        <name>TMoreHotkeysForm</name>
        <message>
            <source>Hotkeys</source>
            <translation>Touches de raccourci</translation>
        </message>
        <message>
            <source>&amp;Send</source>
            <translation>&amp;Envoyer</translation>
        </message>
        <message>
            <source>S&amp;ettings</source>
            <translation>&amp;Paramètres</translation>
        </message>
        <message>
            <source>&amp;Delete</source>
            <translation>&amp;Supprimer</translation>
        </message>
    </context>
    <context>
        <name>TInformationForm</name>
        <message>
            <source>INFORMATION</source>
            <translation>INFORMATION</translation>
        </message>
        <message>
            <source>%1 - closes when the link has ended</source>
            <translation>%1 - se fermera à la fin de la liaison</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
        <message>
            <source>Cancelled by user...</source>
            <translation>Annulé par l&apos;utilisateur...</translation>
        </message>
        <message>
            <source>Waking up the target display ID %1...</source>
            <translation>Réveil de l&apos;afficheur cible ID %1...</translation>
        </message>
        <message>
            <source>Connecting....</source>
            <translation>Connexion....</translation>
        </message>
        <message>
            <source>Checking Updates...</source>
            <translation>Recherche de mises à jour...</translation>
        </message>
        <message>
            <source>Downloading upgrade file, size %1 bytes..</source>
            <translation>Téléchargement du fichier de mise à jour, taille %1 octets..</translation>
        </message>
        <message>
            <source>Detecting Available COM ports...</source>
            <translation>Détection des ports COM disponibles...</translation>
        </message>
    </context>
    <context>
        <name>LinkLog</name>
        <message>
            <source>Wake up Sign error...</source>
            <translation>Erreur de réveil de l&apos;enseigne...</translation>
        </message>
        <message>
            <source>Set Date Name..</source>
            <translation>Envoi des noms de dates..</translation>
        </message>
        <message>
            <source>Full Brightness (100%)</source>
            <translation>Luminosité maximale (100%)</translation>
        </message>
        <message>
            <source>Error on sending adjust brightness!</source>
            <translation>Erreur à l&apos;envoi du réglage de luminosité !</translation>
        </message>
        <message>
            <source>LED Sign adjustment is done!</source>
            <translation>Réglage de l&apos;enseigne à DEL terminé !</translation>
        </message>
        <message>
            <source>Cancelled by user...</source>
            <translation>Annulé par l&apos;utilisateur...</translation>
        </message>
        <message>
            <source>Can not wakeup target display ID %1...</source>
            <translation>Impossible de réveiller l&apos;afficheur cible ID %1...</translation>
        </message>
        <message>
            <source>Not enough memory to send!</source>
            <translation>Pas assez de mémoire pour l&apos;envoi !</translation>
        </message>
        <message>
            <source>Error during target memory query!</source>
            <translation>Erreur lors de l&apos;interrogation de la mémoire de l&apos;afficheur !</translation>
        </message>
        <message>
            <source>No more room in target display memory!</source>
            <translation>Plus de place dans la mémoire de l&apos;afficheur !</translation>
        </message>
        <message>
            <source>Error sending message!</source>
            <translation>Erreur à l&apos;envoi du message !</translation>
        </message>
        <message>
            <source>Error sending messages</source>
            <translation>Erreur à l&apos;envoi des messages</translation>
        </message>
        <message>
            <source>Error sending run sequence!</source>
            <translation>Erreur à l&apos;envoi de la séquence de diffusion !</translation>
        </message>
        <message>
            <source>Transmission Successful for ID %1 .</source>
            <translation>Transmission réussie pour l&apos;ID %1 .</translation>
        </message>
        <message>
            <source>Error: Invalid Unit ID!</source>
            <translation>Erreur : ID d&apos;unité non valide !</translation>
        </message>
        <message>
            <source>Error: Missing Telephone Number!</source>
            <translation>Erreur : numéro de téléphone manquant !</translation>
        </message>
        <message>
            <source>Error: Invalid Internet Port!</source>
            <translation>Erreur : port Internet non valide !</translation>
        </message>
        <message>
            <source>Start sending Schedules..</source>
            <translation>Début de l&apos;envoi des programmes..</translation>
        </message>
        <message>
            <source>Error: Unable to wake up sign display ID %1..</source>
            <translation>Erreur : impossible de réveiller l&apos;afficheur ID %1..</translation>
        </message>
        <message>
            <source>Sending Schedule files..</source>
            <translation>Envoi des fichiers de programme..</translation>
        </message>
        <message>
            <source>Error: Unable to send files!</source>
            <translation>Erreur : impossible d&apos;envoyer les fichiers !</translation>
        </message>
        <message>
            <source>Sending Schedule date and time..</source>
            <translation>Envoi de la date et de l&apos;heure des programmes..</translation>
        </message>
        <message>
            <source>Error: Unable to send schedules!</source>
            <translation>Erreur : impossible d&apos;envoyer les programmes !</translation>
        </message>
        <message>
            <source>** Transmission Successful for ID %1 **</source>
            <translation>** Transmission réussie pour l&apos;ID %1 **</translation>
        </message>
    </context>
    <context>
        <name>THotkeyInputForm</name>
        <message>
            <source>Hotkey</source>
            <translation>Raccourci</translation>
        </message>
        <message>
            <source>Filename:</source>
            <translation>Nom du fichier :</translation>
        </message>
        <message>
            <source>Hint:</source>
            <translation>Info-bulle :</translation>
        </message>
        <message>
            <source>Browse</source>
            <translation>Parcourir</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Open</source>
            <translation>Ouvrir</translation>
        </message>
    </context>
    <context>
        <name>TForm1</name>
        <message>
            <source>Hotkey Interval</source>
            <translation>Intervalle</translation>
        </message>
        <message>
            <source>Set Interval for Hotkey:</source>
            <translation>Intervalle du raccourci :</translation>
        </message>
        <message>
            <source>Minute:</source>
            <translation>Minutes :</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
    </context>
    <context>
        <name>TExportFileForm</name>
        <message>
            <source>%1 and %2 have the same name, and the export folder can hold only one of them. Nothing was exported: rename one of the files.</source>
            <translation>%1 et %2 portent le même nom, et le dossier d'exportation ne peut contenir que l'un des deux. Rien n'a été exporté : renommez l'un des fichiers.</translation>
        </message>
        <message>
            <source>Export Files</source>
            <translation>Exporter les fichiers</translation>
        </message>
        <message>
            <source>&amp;Export</source>
            <translation>&amp;Exporter</translation>
        </message>
        <message>
            <source>EXPORT TO:</source>
            <translation>EXPORTER VERS :</translation>
        </message>
        <message>
            <source>Files exported</source>
            <translation>Fichiers exportés</translation>
        </message>
        <message>
            <source>Done!</source>
            <translation>Terminé !</translation>
        </message>
        <message>
            <source>ERROR</source>
            <translation>ERREUR</translation>
        </message>
        <message>
            <source>INFO</source>
            <translation>INFO</translation>
        </message>
        <message>
            <source>File Write Error...</source>
            <translation>Erreur d'écriture du fichier...</translation>
        </message>
        <message>
            <source>Please assign destination directory</source>
            <translation>Veuillez indiquer le dossier de destination</translation>
        </message>
        <message>
            <source>The message was exported without these files:</source>
            <translation>Le message a été exporté sans ces fichiers :</translation>
        </message>
        <message>
            <source>Can not copy %1 to self !!</source>
            <translation>Impossible de copier %1 sur lui-même !!</translation>
        </message>
    </context>
    <context>
        <name>TPrefForm</name>
        <message>
            <source>Preferences</source>
            <translation>Préférences</translation>
        </message>
        <message>
            <source>Browse</source>
            <translation>Parcourir</translation>
        </message>
        <message>
            <source>Set the default directory you want to save message files and  graphic files:</source>
            <translation>Dossier par défaut où enregistrer les fichiers de messages et les fichiers graphiques :</translation>
        </message>
        <message>
            <source>Directory</source>
            <translation>Dossier</translation>
        </message>
        <message>
            <source>Load connection settings  from the file whenever opening a file.</source>
            <translation>Charger les paramètres de connexion du fichier à chaque ouverture d'un fichier.</translation>
        </message>
        <message>
            <source>Check updates from internet whenever Nuvix Message Composer starts.</source>
            <translation>Rechercher les mises à jour sur Internet à chaque démarrage de Nuvix Message Composer.</translation>
        </message>
        <message>
            <source>(Note: It may change the current connection settings of Nuvix Message Composer.)</source>
            <translation>(Remarque : cela peut modifier les paramètres de connexion actuels de Nuvix Message Composer.)</translation>
        </message>
        <message>
            <source>Connection</source>
            <translation>Connexion</translation>
        </message>
        <message>
            <source>Use default presentation functions below for text frame or new frame</source>
            <translation>Utiliser les fonctions de présentation ci-dessous par défaut pour un cadre de texte ou un nouveau cadre</translation>
        </message>
        <message>
            <source>Function</source>
            <translation>Fonction</translation>
        </message>
        <message>
            <source>Presentation Functions from top line to bottom line </source>
            <translation>Fonctions de présentation de la première à la dernière ligne </translation>
        </message>
        <message>
            <source>Line</source>
            <translation>Ligne</translation>
        </message>
        <message>
            <source>Presentation Functions</source>
            <translation>Fonctions de présentation</translation>
        </message>
        <message>
            <source>Enable Hotkeys</source>
            <translation>Activer les raccourcis</translation>
        </message>
        <message>
            <source>Hotkeys</source>
            <translation>Raccourcis</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Select a Directory</source>
            <translation>Choisir un dossier</translation>
        </message>
        <message>
            <source>Line %1 :  </source>
            <translation>Ligne %1 :  </translation>
        </message>
        <message>
            <source>Input wrong line number!</source>
            <translation>Numéro de ligne incorrect !</translation>
        </message>
        <message>
            <source>Please choose a line number starting from 1</source>
            <translation>Veuillez choisir un numéro de ligne à partir de 1</translation>
        </message>
    </context>
    <context>
        <name>TDateNameEditForm</name>
        <message>
            <source>Set Date Name</source>
            <translation>Noms des dates</translation>
        </message>
        <message>
            <source>Date Name File</source>
            <translation>Fichier de noms de dates</translation>
        </message>
        <message>
            <source>Date Name File:</source>
            <translation>Fichier de noms de dates :</translation>
        </message>
        <message>
            <source>Browse</source>
            <translation>Parcourir</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Date Name files (*.dns *.DNS)</source>
            <translation>Fichiers de noms de dates (*.dns *.DNS)</translation>
        </message>
        <message>
            <source>File %1does not exist.</source>
            <translation>Le fichier %1 n'existe pas.</translation>
        </message>
    </context>
    <context>
        <name>TLoginForm</name>
        <message>
            <source>Login</source>
            <translation>Connexion</translation>
        </message>
        <message>
            <source>Password</source>
            <translation>Mot de passe</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Wrong Password!!!</source>
            <translation>Mot de passe incorrect !!!</translation>
        </message>
    </context>
    <context>
        <name>TPasswordForm</name>
        <message>
            <source>Change Login Password</source>
            <translation>Mot de passe de connexion</translation>
        </message>
        <message>
            <source>&amp;OK</source>
            <translation>&amp;OK</translation>
        </message>
        <message>
            <source>&amp;Cancel</source>
            <translation>&amp;Annuler</translation>
        </message>
        <message>
            <source>New Password</source>
            <translation>Nouveau mot de passe</translation>
        </message>
        <message>
            <source>Confirm Password</source>
            <translation>Confirmer le mot de passe</translation>
        </message>
        <message>
            <source>Password does not match, please type again!</source>
            <translation>Les mots de passe ne correspondent pas, veuillez les saisir de nouveau !</translation>
        </message>
        <message>
            <source>This password is too easy to guess, please type another one!</source>
            <translation>Ce mot de passe est trop facile à deviner, veuillez en saisir un autre !</translation>
        </message>
        <message>
            <source>Login Password was disabled!</source>
            <translation>Le mot de passe de connexion est désactivé !</translation>
        </message>
        <message>
            <source>Login Password was changed successfully!</source>
            <translation>Le mot de passe de connexion a été changé !</translation>
        </message>
        <message>
            <source>Information</source>
            <translation>Information</translation>
        </message>
    </context>
    <context>
        <name>TSignSize</name>
        <message>
            <source>a count of %1 sizes</source>
            <translation>un nombre de %1 tailles</translation>
        </message>
        <message>
            <source>colour mode %1</source>
            <translation>mode de couleurs %1</translation>
        </message>
        <message>
            <source>%1 X %2  %3 Colors</source>
            <translation>%1 X %2  %3 couleurs</translation>
        </message>
        <message>
            <source>width %1 (1 to %2)</source>
            <translation>largeur %1 (1 à %2)</translation>
        </message>
        <message>
            <source>lines %1 (1 to %2)</source>
            <translation>lignes %1 (1 à %2)</translation>
        </message>
    </context>
    <context>
        <name>CoreMessages</name>
        <message>
            <source>%1 Not a valid QEL file...</source>
            <translation>%1 Fichier QEL non valide...</translation>
        </message>
        <message>
            <source>%1 Wrong LOGO file format !</source>
            <translation>%1 Format de fichier LOGO incorrect !</translation>
        </message>
        <message>
            <source>%1 is damaged: nothing was sent...</source>
            <translation>%1 est endommagé : rien n&apos;a été envoyé...</translation>
        </message>
        <message>
            <source>The update was cancelled.</source>
            <translation>La mise à jour a été annulée.</translation>
        </message>
        <message>
            <source>Error: The update file %1 is not a regular file, so it was not read</source>
            <translation>Erreur : le fichier de mise à jour %1 n&apos;est pas un fichier ordinaire, il n&apos;a donc pas été lu</translation>
        </message>
        <message>
            <source>Get Sign ID %1 information</source>
            <translation>Lecture des informations de l&apos;enseigne ID %1</translation>
        </message>
        <message>
            <source>Wake up Sign %1 error...</source>
            <translation>Erreur de réveil de l&apos;enseigne %1...</translation>
        </message>
        <message>
            <source>Error! Unable to get sign %1 information...</source>
            <translation>Erreur ! Impossible de lire les informations de l&apos;enseigne %1...</translation>
        </message>
        <message>
            <source>Getting sign information is done!</source>
            <translation>Lecture des informations de l&apos;enseigne terminée !</translation>
        </message>
        <message>
            <source>Cancelled by user...</source>
            <translation>Annulé par l&apos;utilisateur...</translation>
        </message>
        <message>
            <source>Wrong LOGO file format !</source>
            <translation>Format de fichier LOGO incorrect !</translation>
        </message>
        <message>
            <source>ERROR</source>
            <translation>ERREUR</translation>
        </message>
        <message>
            <source>INFO</source>
            <translation>INFO</translation>
        </message>
        <message>
            <source>SYSTEM</source>
            <translation>SYSTÈME</translation>
        </message>
        <message>
            <source>Warning</source>
            <translation>Avertissement</translation>
        </message>
        <message>
            <source>Not a valid QEL file...</source>
            <translation>Fichier QEL non valide...</translation>
        </message>
        <message>
            <source>Not a QEL source file during Merge file!!</source>
            <translation>Ce fichier n&apos;est pas un fichier QEL source à fusionner !!</translation>
        </message>
        <message>
            <source>This frame is not empty!!</source>
            <translation>Ce cadre n&apos;est pas vide !!</translation>
        </message>
        <message>
            <source>SUB FILE full!!</source>
            <translation>La liste des sous-fichiers est pleine !!</translation>
        </message>
        <message>
            <source>Insufficient memory to save message!</source>
            <translation>Mémoire insuffisante pour enregistrer le message !</translation>
        </message>
        <message>
            <source>Error</source>
            <translation>Erreur</translation>
        </message>
        <message>
            <source> Celsius degree should be -5 to +5</source>
            <translation> La correction en degrés Celsius doit être comprise entre -5 et +5</translation>
        </message>
        <message>
            <source> Fahrenheit degree should be -10 to +10</source>
            <translation> La correction en degrés Fahrenheit doit être comprise entre -10 et +10</translation>
        </message>
        <message>
            <source> Fail to load Date Name String...</source>
            <translation> Impossible de charger les noms de dates...</translation>
        </message>
        <message>
            <source>Cannot clear memory of target display!</source>
            <translation>Impossible d&apos;effacer la mémoire de l&apos;afficheur cible !</translation>
        </message>
        <message>
            <source>Cannot set clock in target display!</source>
            <translation>Impossible de régler l&apos;horloge de l&apos;afficheur cible !</translation>
        </message>
        <message>
            <source>Connected error...</source>
            <translation>Erreur de connexion...</translation>
        </message>
        <message>
            <source>Sign Information</source>
            <translation>Informations sur l&apos;enseigne</translation>
        </message>
        <message>
            <source>The gateway must be another address in the sign&apos;s network (its IP address and netmask)!!</source>
            <translation>La passerelle doit être une autre adresse du réseau de l&apos;enseigne (son adresse IP et son masque) !!</translation>
        </message>
        <message>
            <source>Warnings! </source>
            <translation>Avertissements ! </translation>
        </message>
        <message>
            <source>Missing ID! Set to default 1</source>
            <translation>ID manquant ! Mis à 1 par défaut</translation>
        </message>
        <message>
            <source>Missing Internet address! For example, enter 192.168.0.100</source>
            <translation>Adresse Internet manquante ! Entrez par exemple 192.168.0.100</translation>
        </message>
        <message>
            <source>Missing internet port! Enter 0 to 65535</source>
            <translation>Port Internet manquant ! Entrez 0 à 65535</translation>
        </message>
        <message>
            <source>Error: Internet Port should be between 0 to 65535!</source>
            <translation>Erreur : le port Internet doit être compris entre 0 et 65535 !</translation>
        </message>
        <message>
            <source>%1 already exists.
Do you want to replace it?</source>
            <translation>%1 existe déjà.
Voulez-vous le remplacer ?</translation>
        </message>
        <message>
            <source>%1 is the open document&apos;s own file: Save writes it.</source>
            <translation>%1 est le fichier du document ouvert : c&apos;est Enregistrer qui l&apos;écrit.</translation>
        </message>
        <message>
            <source>Cannot write %1: not a file</source>
            <translation>Impossible d&apos;écrire %1 : ce n&apos;est pas un fichier</translation>
        </message>
        <message>
            <source>Cannot open file %1</source>
            <translation>Impossible d&apos;ouvrir le fichier %1</translation>
        </message>
        <message>
            <source>Cannot read %1</source>
            <translation>Impossible de lire %1</translation>
        </message>
        <message>
            <source>The file was not written: it needs these files, found nowhere:%1</source>
            <translation>Le fichier n&apos;a pas été écrit : il lui faut ces fichiers, introuvables :%1</translation>
        </message>
        <message>
            <source>The file was not written: it needs these files, which have one name:%1</source>
            <translation>Le fichier n&apos;a pas été écrit : il lui faut ces fichiers, qui portent un même nom :%1</translation>
        </message>
        <message>
            <source>Cannot write %1</source>
            <translation>Impossible d&apos;écrire %1</translation>
        </message>
        <message>
            <source>Cannot create a temporary file for %1</source>
            <translation>Impossible de créer un fichier temporaire pour %1</translation>
        </message>
        <message>
            <source>Refused to write %1: it is not in the program&apos;s own folders</source>
            <translation>Écriture de %1 refusée : ce fichier n&apos;est pas dans les dossiers du programme</translation>
        </message>
    </context>
    <context>
        <name>TLineRenderer</name>
        <message>
            <source>The sign&apos;s fonts could not be loaded from %1 (%2). The editor draws with a system font, which is not what the sign shows: put FONT1.PTN and the other sign fonts in the program folder and start the composer again.</source>
            <translation>Les polices du panneau n&apos;ont pas pu être chargées depuis %1 (%2). L&apos;éditeur dessine avec une police du système, qui n&apos;est pas ce que montre le panneau : placez FONT1.PTN et les autres polices du panneau dans le dossier du programme et redémarrez le compositeur.</translation>
        </message>
        <message>
            <source>Warning</source>
            <translation>Avertissement</translation>
        </message>
    </context>
    <context>
        <name>TComposerData</name>
        <message>
            <source>Cannot open SignComposer due to Corrupted SignComposer.DAT! Reinstall SignComposer to fix it.</source>
            <translation>Impossible d&apos;ouvrir SignComposer : SignComposer.DAT est endommagé ! Réinstallez SignComposer pour le réparer.</translation>
        </message>
        <message>
            <source>Cannot open SignComposer due to wrong SignComposer.DAT, the sign may have at most 24 lines!</source>
            <translation>Impossible d&apos;ouvrir SignComposer : SignComposer.DAT est incorrect, l&apos;enseigne peut avoir au plus 24 lignes !</translation>
        </message>
        <message>
            <source>It holds a sign size the composer cannot use: %1.</source>
            <translation>Il contient une taille d&apos;enseigne que le compositeur ne peut pas utiliser : %1.</translation>
        </message>
    </context>
    <context>
        <name>SignDialogSupport</name>
        <message>
            <source>%1 - ID %2</source>
            <translation>%1 - ID %2</translation>
        </message>
    </context>
    <context>
        <name>SignQuery</name>
        <message>
            <source>%1 - closes when the sign has answered</source>
            <translation>%1 - se fermera quand l&apos;enseigne aura répondu</translation>
        </message>
        <message>
            <source>%1 - closes when the send has ended</source>
            <translation>%1 - se fermera à la fin de l&apos;envoi</translation>
        </message>
    </context>
</TS>
