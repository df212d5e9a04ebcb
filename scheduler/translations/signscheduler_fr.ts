<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
    <context>
        <name>TScheduleEditForm</name>
        <message>
            <source>Pasting %1 entries...</source>
            <translation>Collage de %1 entrées...</translation>
        </message>
        <message>
            <source>%1 cannot be read: the brightness plan was not opened.</source>
            <translation>%1 ne peut pas être lu : le plan de luminosité n&apos;a pas été ouvert.</translation>
        </message>
        <message>
            <source>%1 could not be written: the brightness plan was not saved.</source>
            <translation>%1 n&apos;a pas pu être écrit : le plan de luminosité n&apos;a pas été enregistré.</translation>
        </message>
        <message>
            <source>The rows were not copied: the archive&apos;s files they play could not be copied with them.
(%1)</source>
            <translation>Les lignes n&apos;ont pas été copiées : les fichiers de l&apos;archive qu&apos;elles jouent n&apos;ont pas pu être copiés avec elles.
(%1)</translation>
        </message>
        <message>
            <source>The rows were not pasted: this archive holds another file named %1, and an archive keeps one file of each name.</source>
            <translation>Les lignes n&apos;ont pas été collées : cette archive contient un autre fichier nommé %1, et une archive ne garde qu&apos;un fichier de chaque nom.</translation>
        </message>
        <message>
            <source>Opening %1...</source>
            <translation>Ouverture de %1...</translation>
        </message>
        <message>
            <source>The schedule was exported to %1.</source>
            <translation>L&apos;horaire a été exporté dans %1.</translation>
        </message>
        <message>
            <source>Saving %1...</source>
            <translation>Enregistrement de %1...</translation>
        </message>
        <message>
            <source>%1 cannot keep the temperature triggers of this schedule: a .seh file holds none, and they would be lost.
Save it as %2, which keeps them?</source>
            <translation>%1 ne peut pas garder les déclencheurs de température de ce planning : un fichier .seh n&apos;en contient aucun, et ils seraient perdus.
L&apos;enregistrer sous %2, qui les garde ?</translation>
        </message>
        <message>
            <source>%1 names another kind of schedule, and Open would read the file as that kind. Save this schedule under a name ending in %2 or .sar.</source>
            <translation>%1 désigne un autre type de planning, et Ouvrir lirait le fichier comme ce type. Enregistrez ce planning sous un nom qui se termine par %2 ou .sar.</translation>
        </message>
        <message>
            <source>Cannot open %1:
the files of the archive could not be unpacked.
(%2)</source>
            <translation>Impossible d&apos;ouvrir %1 :
les fichiers de l&apos;archive n&apos;ont pas pu être extraits.
(%2)</translation>
        </message>
        <message>
            <source>Cannot open %1:
%2
Nothing of it was opened or unpacked.</source>
            <translation>Impossible d&apos;ouvrir %1 :
%2
Rien n&apos;en a été ouvert ni extrait.</translation>
        </message>
        <message>
            <source>%1 was not saved: the archive&apos;s file %2 could not be put beside it, and the schedule would lose it when the scheduler ends.</source>
            <translation>%1 n&apos;a pas été enregistré : le fichier %2 de l&apos;archive n&apos;a pas pu être placé à côté, et le planning le perdrait à la fermeture du planificateur.</translation>
        </message>
        <message>
            <source>Waiting for the preview program to end...</source>
            <translation>Attente de la fin du programme d&apos;aperçu...</translation>
        </message>
        <message>
            <source>Sending to the sign...</source>
            <translation>Envoi à l&apos;enseigne...</translation>
        </message>
        <message>
            <source>Receiving the sign&apos;s LOG file...</source>
            <translation>Réception du fichier LOG de l&apos;enseigne...</translation>
        </message>
        <message>
            <source>&amp;File</source>
            <translation>&amp;Fichier</translation>
        </message>
        <message>
            <source>&amp;New Week Schedule</source>
            <translation>&amp;Nouvel horaire hebdomadaire</translation>
        </message>
        <message>
            <source>New Date Schedule</source>
            <translation>Nouvel horaire par date</translation>
        </message>
        <message>
            <source>New File Schedule</source>
            <translation>Nouvel horaire de fichiers</translation>
        </message>
        <message>
            <source>New Schedule Archive</source>
            <translation>Nouvelle archive d'horaire</translation>
        </message>
        <message>
            <source>&amp;Open Schedule</source>
            <translation>&amp;Ouvrir un horaire</translation>
        </message>
        <message>
            <source>&amp;Save Schedule</source>
            <translation>&amp;Enregistrer l'horaire</translation>
        </message>
        <message>
            <source>Save Schedule &amp;As...</source>
            <translation>Enregistrer l'horaire &amp;sous...</translation>
        </message>
        <message>
            <source>&amp;Export to disk...</source>
            <translation>E&amp;xporter sur disque...</translation>
        </message>
        <message>
            <source>&amp;Exit</source>
            <translation>&amp;Quitter</translation>
        </message>
        <message>
            <source>&amp;Edit</source>
            <translation>&amp;Édition</translation>
        </message>
        <message>
            <source>&amp;Copy</source>
            <translation>&amp;Copier</translation>
        </message>
        <message>
            <source>Cut</source>
            <translation>Couper</translation>
        </message>
        <message>
            <source>&amp;Paste</source>
            <translation>C&amp;oller</translation>
        </message>
        <message>
            <source>Select &amp;All</source>
            <translation>&amp;Tout sélectionner</translation>
        </message>
        <message>
            <source>Command</source>
            <translation>Commande</translation>
        </message>
        <message>
            <source>&amp;Send Schedule</source>
            <translation>&amp;Envoyer l'horaire</translation>
        </message>
        <message>
            <source>TESt</source>
            <translation>TESt</translation>
        </message>
        <message>
            <source>File Explorer</source>
            <translation>Explorateur de fichiers</translation>
        </message>
        <message>
            <source>Upload Schedule to FTP</source>
            <translation>Téléverser l'horaire par FTP</translation>
        </message>
        <message>
            <source>Send Selected &amp;Files</source>
            <translation>Envoyer les &amp;fichiers choisis</translation>
        </message>
        <message>
            <source>Send Sign Size and Position</source>
            <translation>Envoyer la taille et la position de l'enseigne</translation>
        </message>
        <message>
            <source>SetSign Time and Date</source>
            <translation>Régler l'heure et la date de l'enseigne</translation>
        </message>
        <message>
            <source>Set Brightness</source>
            <translation>Régler la luminosité</translation>
        </message>
        <message>
            <source>Set Sign Access Passwords</source>
            <translation>Mots de passe d'accès de l'enseigne</translation>
        </message>
        <message>
            <source>Set Sign ID</source>
            <translation>Numéro de l'enseigne</translation>
        </message>
        <message>
            <source>Play Image Buffer</source>
            <translation>Rejouer le tampon d'image</translation>
        </message>
        <message>
            <source>Receive LOG file</source>
            <translation>Recevoir le journal</translation>
        </message>
        <message>
            <source>Receive Play Information</source>
            <translation>Recevoir les informations de lecture</translation>
        </message>
        <message>
            <source>Get Sign Info</source>
            <translation>Informations de l'enseigne</translation>
        </message>
        <message>
            <source>Delete Files not in Schedule</source>
            <translation>Supprimer les fichiers hors horaire</translation>
        </message>
        <message>
            <source>Upgrade Sign Player</source>
            <translation>Mettre à jour le lecteur de l'enseigne</translation>
        </message>
        <message>
            <source>Reboot Sign Controller</source>
            <translation>Redémarrer le contrôleur de l'enseigne</translation>
        </message>
        <message>
            <source>Terminate Player</source>
            <translation>Arrêter le lecteur</translation>
        </message>
        <message>
            <source>&amp;Option</source>
            <translation>&amp;Option</translation>
        </message>
        <message>
            <source>&amp;Connection Properties</source>
            <translation>Propriétés de &amp;connexion</translation>
        </message>
        <message>
            <source>&amp;Change Display Position</source>
            <translation>&amp;Changer la position de l'affichage</translation>
        </message>
        <message>
            <source>Change Sign &amp;Size</source>
            <translation>Changer la &amp;taille de l'enseigne</translation>
        </message>
        <message>
            <source>Change Sign Position</source>
            <translation>Changer la position de l'enseigne</translation>
        </message>
        <message>
            <source>Brightness Schedule</source>
            <translation>Horaire de luminosité</translation>
        </message>
        <message>
            <source>&amp;Help</source>
            <translation>&amp;Aide</translation>
        </message>
        <message>
            <source>&amp;About</source>
            <translation>À &amp;propos</translation>
        </message>
        <message>
            <source>&amp;Send</source>
            <translation>&amp;Envoyer</translation>
        </message>
        <message>
            <source>S&amp;ettings</source>
            <translation>&amp;Réglages</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Supprimer</translation>
        </message>
        <message>
            <source>File</source>
            <translation>Fichier</translation>
        </message>
        <message>
            <source>Token</source>
            <translation>Jeton</translation>
        </message>
        <message>
            <source>Group</source>
            <translation>Groupe</translation>
        </message>
        <message>
            <source>Mon</source>
            <translation>Lun</translation>
        </message>
        <message>
            <source>Tue</source>
            <translation>Mar</translation>
        </message>
        <message>
            <source>Wed</source>
            <translation>Mer</translation>
        </message>
        <message>
            <source>Thu</source>
            <translation>Jeu</translation>
        </message>
        <message>
            <source>Fri</source>
            <translation>Ven</translation>
        </message>
        <message>
            <source>Sat</source>
            <translation>Sam</translation>
        </message>
        <message>
            <source>Sun</source>
            <translation>Dim</translation>
        </message>
        <message>
            <source>New</source>
            <translation>Nouveau</translation>
        </message>
        <message>
            <source>Insert</source>
            <translation>Insérer</translation>
        </message>
        <message>
            <source>en_US</source>
            <comment>the calendar's language</comment>
            <translation>fr_FR</translation>
        </message>
        <message>
            <source>Cannot open %1:
it is not a schedule file, or no longer a whole one.
(%2)</source>
            <translation>Impossible d'ouvrir %1 :
ce n'est pas un fichier d'horaire, ou il n'est plus entier.
(%2)</translation>
        </message>
        <message>
            <source>Preview All</source>
            <translation>Tout prévisualiser</translation>
        </message>
        <message>
            <source>Preview</source>
            <translation>Aperçu</translation>
        </message>
        <message>
            <source>Continue</source>
            <translation>Continu</translation>
        </message>
        <message>
            <source>Daily</source>
            <translation>Quotidien</translation>
        </message>
        <message>
            <source>Start date</source>
            <translation>Date de début</translation>
        </message>
        <message>
            <source>End date</source>
            <translation>Date de fin</translation>
        </message>
        <message>
            <source>Start time</source>
            <translation>Heure de début</translation>
        </message>
        <message>
            <source>End time</source>
            <translation>Heure de fin</translation>
        </message>
        <message>
            <source>S</source>
            <translation>D</translation>
        </message>
        <message>
            <source>M</source>
            <translation>L</translation>
        </message>
        <message>
            <source>T</source>
            <translation>M</translation>
        </message>
        <message>
            <source>W</source>
            <translation>M</translation>
        </message>
        <message>
            <source>F</source>
            <translation>V</translation>
        </message>
        <message>
            <source>T</source>
            <comment>Thursday</comment>
            <translation>J</translation>
        </message>
        <message>
            <source>S</source>
            <comment>Saturday</comment>
            <translation>S</translation>
        </message>
        <message>
            <source>Mode</source>
            <translation>Mode</translation>
        </message>
        <message>
            <source>Trigger</source>
            <translation>Déclencheur</translation>
        </message>
        <message>
            <source>File name</source>
            <translation>Nom du fichier</translation>
        </message>
        <message>
            <source> Do you want to save this file?</source>
            <translation> Voulez-vous enregistrer ce fichier ?</translation>
        </message>
        <message>
            <source>%1 already exists.
Do you want to replace it?</source>
            <translation>%1 existe déjà.
Voulez-vous le remplacer ?</translation>
        </message>
        <message>
            <source>Do you want to delete this item?</source>
            <translation>Voulez-vous supprimer cet élément ?</translation>
        </message>
        <message>
            <source>Open file</source>
            <translation>Ouvrir un fichier</translation>
        </message>
        <message>
            <source>Save file</source>
            <translation>Enregistrer le fichier</translation>
        </message>
        <message>
            <source>Please load a schedule first!</source>
            <translation>Veuillez d'abord charger un horaire !</translation>
        </message>
        <message>
            <source>Direct Connect</source>
            <translation>Connexion directe</translation>
        </message>
        <message>
            <source>File Schedule(*.seh, *.sfh) (*.seh *.sfh);;Schedule Archive(*.sar) (*.sar);;All support files (*.sar *.seh *.sfh)</source>
            <translation>Horaire de fichiers (*.seh, *.sfh) (*.seh *.sfh);;Archive d'horaire (*.sar) (*.sar);;Tous les fichiers pris en charge (*.sar *.seh *.sfh)</translation>
        </message>
        <message>
            <source>File Schedule(*.sfh) (*.sfh);;Schedule Archive(*.sar) (*.sar)</source>
            <translation>Horaire de fichiers (*.sfh) (*.sfh);;Archive d'horaire (*.sar) (*.sar)</translation>
        </message>
        <message>
            <source>Untitled</source>
            <translation>Sans titre</translation>
        </message>
        <message>
            <source>LOCAL</source>
            <translation>LOCAL</translation>
        </message>
        <message>
            <source>MODEM</source>
            <translation>MODEM</translation>
        </message>
        <message>
            <source>INTERNET</source>
            <translation>INTERNET</translation>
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
            <source>Receive LOG file ERROR...</source>
            <translation>ERREUR de réception du fichier LOG...</translation>
        </message>
        <message>
            <source>Receive LOG file success!!</source>
            <translation>Fichier LOG reçu !!</translation>
        </message>
        <message>
            <source>The sign has no LOG file of that month.</source>
            <translation>Le panneau n'a pas de fichier LOG de ce mois.</translation>
        </message>
        <message>
            <source>Sending is still running. Stop it and close the window?</source>
            <translation>L'envoi est en cours. L'arrêter et fermer la fenêtre ?</translation>
        </message>
    </context>
    <context>
        <name>TScheduleSender</name>
    <message>
        <source>%1 Not a valid QEL file...</source>
        <translation>%1 Fichier QEL non valide...</translation>
    </message>
    <message>
        <source>%1 and %2 have the same name, and the sign, the player&apos;s Movie folder and an export folder can hold only one of them: rename one of the files.</source>
        <translation>%1 et %2 portent le même nom, et l&apos;enseigne, le dossier Movie du lecteur et un dossier d&apos;exportation ne peuvent contenir que l&apos;un des deux : renommez l&apos;un des fichiers.</translation>
    </message>
    <message>
        <source>%1 is in the export folder and no export wrote it. Replace it?</source>
        <translation>%1 se trouve dans le dossier d'exportation et aucune exportation ne l'a écrit. Le remplacer ?</translation>
    </message>
    <message>
        <source>%1 was not copied: it does not exist or was kept.</source>
        <translation>%1 n'a pas été copié : il n'existe pas ou a été conservé.</translation>
    </message>
        <message>
            <source>schedule files send success.</source>
            <translation>envoi des fichiers d'horaire réussi.</translation>
        </message>
        <message>
            <source>Can not receive files in LOCAL mode...</source>
            <translation>Impossible de recevoir des fichiers en mode LOCAL...</translation>
        </message>
        <message>
            <source>Cannot send files in LOCAL mode...</source>
            <translation>Impossible d'envoyer des fichiers en mode LOCAL...</translation>
        </message>
        <message>
            <source>This will delete movie files in Boardrun, Proceed anyway?</source>
            <translation>Les fichiers vidéo de Boardrun seront supprimés. Continuer quand même ?</translation>
        </message>
        <message>
            <source>warning</source>
            <translation>avertissement</translation>
        </message>
        <message>
            <source>You do not have access right for this sign...</source>
            <translation>Vous n'avez pas les droits d'accès à cette enseigne...</translation>
        </message>
        <message>
            <source>%1 does not exist...</source>
            <translation>%1 n'existe pas...</translation>
        </message>
        <message>
            <source>The sequence %1 of entry %2 is damaged...</source>
            <translation>La séquence %1 de l'entrée %2 est endommagée...</translation>
        </message>
        <message>
            <source>The token list %1 of entry %2 is damaged...</source>
            <translation>La liste de jetons %1 de l'entrée %2 est endommagée...</translation>
        </message>
        <message>
            <source>The token list %1 in the sequence %2 of entry %3 is damaged...</source>
            <translation>La liste de jetons %1 de la séquence %2 de l'entrée %3 est endommagée...</translation>
        </message>
        <message>
            <source>Stop sending...</source>
            <translation>Envoi arrêté...</translation>
        </message>
        <message>
            <source>Export stopped...</source>
            <translation>Exportation arrêtée...</translation>
        </message>
    </context>
    <context>
        <name>CoreMessages</name>
        <message>
            <source>The schedule archive was not saved, a message it carries is not valid: %1</source>
            <translation>L&apos;archive de programmation n&apos;a pas été enregistrée, un message qu&apos;elle contient n&apos;est pas valide : %1</translation>
        </message>
        <message>
            <source>%1 is damaged: nothing was sent...</source>
            <translation>%1 est endommagé : rien n&apos;a été envoyé...</translation>
        </message>
        <message>
            <source>Stream read error</source>
            <translation>Erreur de lecture du flux</translation>
        </message>
        <message>
            <source>Stream read error: %1</source>
            <translation>Erreur de lecture du flux : %1</translation>
        </message>
        <message>
            <source>Stream write error</source>
            <translation>Erreur d'écriture du flux</translation>
        </message>
        <message>
            <source>Stream seek error</source>
            <translation>Erreur de positionnement dans le flux</translation>
        </message>
        <message>
            <source>The file holds no schedule: its entry count is negative</source>
            <translation>Le fichier ne contient aucun horaire : son nombre d'entrées est négatif</translation>
        </message>
        <message>
            <source>A schedule entry holds no date</source>
            <translation>Une entrée de l'horaire ne contient pas de date</translation>
        </message>
        <message>
            <source>A schedule entry holds no time text</source>
            <translation>Une entrée de l'horaire ne contient pas d'heure</translation>
        </message>
        <message>
            <source>A schedule entry holds no trigger kind</source>
            <translation>Une entrée de l'horaire ne contient pas de type de déclenchement</translation>
        </message>
        <message>
            <source>A schedule entry's name is too long to be stored</source>
            <translation>Le nom d'une entrée de l'horaire est trop long pour être enregistré</translation>
        </message>
        <message>
            <source>Too many entries on one day for a week schedule</source>
            <translation>Trop d'entrées pour un même jour d'un horaire hebdomadaire</translation>
        </message>
        <message>
            <source>Too many files for a schedule archive</source>
            <translation>Trop de fichiers pour une archive d'horaire</translation>
        </message>
        <message>
            <source>No archive folder is set for the files of the schedule archive</source>
            <translation>Aucun dossier d'archive n'est défini pour les fichiers de l'archive d'horaire</translation>
        </message>
        <message>
            <source>The schedule archive holds a file without a valid name: %1</source>
            <translation>L'archive d'horaire contient un fichier sans nom valide : %1</translation>
        </message>
        <message>
            <source>The file %1 is too large for a schedule archive</source>
            <translation>Le fichier %1 est trop grand pour une archive d'horaire</translation>
        </message>
        <message>
            <source>Cannot open file %1</source>
            <translation>Impossible d'ouvrir le fichier %1</translation>
        </message>
        <message>
            <source>Cannot create file %1</source>
            <translation>Impossible de créer le fichier %1</translation>
        </message>
        <message>
            <source>Cannot write %1</source>
            <translation>Impossible d'écrire %1</translation>
        </message>
        <message>
            <source>Cannot create a temporary file for %1</source>
            <translation>Impossible de créer un fichier temporaire pour %1</translation>
        </message>
        <message>
            <source>Refused to write %1: it is not in the program&apos;s own folders</source>
            <translation>Écriture de %1 refusée : ce fichier n&apos;est pas dans les dossiers du programme</translation>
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
            <source>The schedule archive was not saved, a file it carries cannot be found: %1</source>
            <translation>L'archive d'horaire n'a pas été enregistrée, un fichier qu'elle contient est introuvable : %1</translation>
        </message>
        <message>
            <source>The schedule archive was not saved, two of its files have one name: %1</source>
            <translation>L'archive d'horaire n'a pas été enregistrée, deux de ses fichiers portent le même nom : %1</translation>
        </message>
        <message>
            <source>The schedule archive holds two different files of one name: %1</source>
            <translation>L'archive d'horaire contient deux fichiers différents de même nom : %1</translation>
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
    </context>
<context>
    <name>TSchedulePreview</name>
    <message>
        <source>This entry plays a token list: the preview shows message files only.</source>
        <translation>Cette entrée joue une liste de jetons : l'aperçu ne montre que des fichiers de message.</translation>
    </message>
    <message>
        <source>The sequence of this entry is damaged: there is nothing to preview.</source>
        <translation>La séquence de cette entrée est endommagée : il n'y a rien à prévisualiser.</translation>
    </message>
    <message>
        <source>This sequence plays token lists only: the preview shows message files only.</source>
        <translation>Cette séquence ne joue que des listes de jetons : l'aperçu ne montre que des fichiers de message.</translation>
    </message>
</context>
</TS>
