<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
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
        <translation>Ce cadre n&#x27;est pas vide !!</translation>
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
        <source>&quot;TEL:</source>
        <translation>&quot;TÉL :</translation>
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
&#xd;</source>
        <translation>Adresse IP Internet manquante ! 
&#xd;</translation>
    </message>
    <message>
        <source>Invalid Internet Port!&quot;
&#xd;</source>
        <translation>Port Internet non valide !&quot;
&#xd;</translation>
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
        <translation>Voulez-vous passer à %dX%d  %s couleurs ?</translation>
    </message>
    <message>
        <source> does not exist...</source>
        <translation> n&#x27;existe pas...</translation>
    </message>
    <message>
        <source>Portprobe.exe is not exist...</source>
        <translation>Portprobe.exe n&#x27;existe pas...</translation>
    </message>
    <message>
        <source> does not exist, schedule file path was not changed!</source>
        <translation> n&#x27;existe pas, le chemin du fichier de programmation n&#x27;a pas été modifié !</translation>
    </message>
    <message>
        <source>Update is downloaded and Qel is going to close to install updates!&#xd;
Click OK to continue update.</source>
        <translation>La mise à jour est téléchargée et Qel va se fermer pour l&#x27;installer !&#xd;
Cliquez sur OK pour continuer.</translation>
    </message>
    <message>
        <source>Check Update Information</source>
        <translation>Vérifier les mises à jour</translation>
    </message>
    <message>
        <source>Cannot Import Font from %s...</source>
        <translation>Impossible d&#x27;importer la police de %s...</translation>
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
        <source>This command will erase all message files\n from the memory of the LED sign board.&#xd;
All erased data will be lost permanently.&#xd;
Please exercise caution when using this&#xd;
command.&#xd;
&#xd;
Press Y to continue or N to abort.</source>
        <translation>Cette commande effacera tous les fichiers de messages\n de la mémoire du panneau à LED.&#xd;
Toutes les données effacées seront définitivement perdues.&#xd;
Utilisez cette commande&#xd;
avec prudence.&#xd;
&#xd;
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
        <source>Size or Color do not match... &#xd;
&#xd;
File Information:  %d X %d   %s Colors&#xd;
&#xd;
Would you like to open it and change sign settings?</source>
        <translation>La taille ou les couleurs ne correspondent pas... &#xd;
&#xd;
Informations du fichier :  %d X %d   %s couleurs&#xd;
&#xd;
Voulez-vous l&#x27;ouvrir et modifier les réglages du panneau ?</translation>
    </message>
    <message>
        <source>Please press [ESC] to stop Preview window first!!</source>
        <translation>Appuyez d&#x27;abord sur [ÉCHAP] pour arrêter l&#x27;aperçu !!</translation>
    </message>
    <message>
        <source>Not a empty frame for Animation!!</source>
        <translation>Le cadre n&#x27;est pas vide pour une animation !!</translation>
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
        <translation>Aucun fichier de noms de dates n&#x27;est choisi.</translation>
    </message>
    <message>
        <source>No Data in any frame, please create messages before sending to the sign.</source>
        <translation>Aucune donnée dans les cadres, créez des messages avant de les envoyer au panneau.</translation>
    </message>
    <message>
        <source>No Data in any frame, please create messages first.</source>
        <translation>Aucune donnée dans les cadres, créez d&#x27;abord des messages.</translation>
    </message>
    <message>
        <source>Missing Telephone number! Go to Menu &quot;Run&quot; - &quot;TEL: &quot; to enter phone number!</source>
        <translation>Numéro de téléphone manquant ! Menu &quot;Run&quot; - &quot;TEL: &quot; pour le saisir !</translation>
    </message>
    <message>
        <source>Go to Menu &quot;Run&quot; - &quot;Internet: &quot; to enter IP address before running &quot;go to sign&quot;!</source>
        <translation>Menu &quot;Run&quot; - &quot;Internet: &quot; pour saisir l&#x27;adresse IP avant &quot;go to sign&quot; !</translation>
    </message>
    <message>
        <source>Message Size &gt; %dK , stop sending...</source>
        <translation>Taille du message &gt; %dK , envoi arrêté...</translation>
    </message>
    <message>
        <source> Start send message.</source>
        <translation> Début de l&#x27;envoi du message.</translation>
    </message>
    <message>
        <source>Invalid ID! Go to Menu &quot;Run&quot; - &quot;ID: &quot; to enter ID (start from 1)!</source>
        <translation>ID non valide ! Menu &quot;Run&quot; - &quot;ID: &quot; pour saisir l&#x27;ID (à partir de 1) !</translation>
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
</context>
<context>
    <name>TQuerySaveForm</name>
    <message>
        <source>Confirm Save File</source>
        <translation>Confirmer l&#x27;enregistrement</translation>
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
        <source>&amp;Don&#x27;t save</source>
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
    <name>TMainForm1</name>
    <message>
        <source>Skin</source>
        <translation>Habillage</translation>
    </message>
    <message>
        <source>Skin Files</source>
        <translation>Fichiers d&#x27;habillage</translation>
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
        <translation>Barre d&#x27;outils &amp;standard</translation>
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
        <translation>Barre d&#x27;outils standard</translation>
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
        <source>Text Colour</source>
        <translation>Couleur du texte</translation>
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
</context>
<context>
    <name>TEditTools</name>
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
    <name>TFrameSelectForm</name>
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
        <translation>&amp;Edition</translation>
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
        <source>Line Presentation Functions</source>
        <translation>Fonctions de présentation des lignes</translation>
    </message>
    <message>
        <source>Message In Functions</source>
        <translation>Fonctions d&#x27;entrée du message</translation>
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
        <translation>Cadre d&#x27;origine</translation>
    </message>
    <message>
        <source>Bring to &amp;front</source>
        <translation>Mettre au &amp;premier plan</translation>
    </message>
    <message>
        <source>Send to &amp;back</source>
        <translation>Mettre à l&#x27;&amp;arrière-plan</translation>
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
</context>
<context>
    <name>TCallFrameDialog</name>
    <message>
        <source>CALL FRAME</source>
        <translation>CADRE D&#x27;APPEL</translation>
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
</context>
<context>
    <name>TLogoSelectForm</name>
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
</context>
<context>
    <name>TTokenSelectForm</name>
    <message>
        <source>Token</source>
        <translation>Jeton</translation>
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
</context>
<context>
    <name>TAnimPreviewForm</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
</context>
</TS>
