<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
    <context>
        <name>TSimulatorForm</name>
        <message>
            <source>Preview - Press &quot;ESC&quot; to quit</source>
            <translation>Aperçu - Appuyez sur &quot;Échap&quot; pour quitter</translation>
        </message>
        <message>
            <source>Preview (ESC)</source>
            <translation>Aperçu (Échap)</translation>
        </message>
        <message>
            <source>Preview</source>
            <translation>Aperçu</translation>
        </message>
    </context>
    <context>
        <name>TMediaBrowseForm</name>
        <message>
            <source>ERROR</source>
            <translation>ERREUR</translation>
        </message>
        <message>
            <source>%1 cannot be played: it is not a picture or a video this window can show.</source>
            <translation>%1 ne peut pas être lu : ce n&apos;est pas une image ni une vidéo que cette fenêtre sait montrer.</translation>
        </message>
        <message>
            <source>Media Browser</source>
            <translation>Navigateur de médias</translation>
        </message>
        <message>
            <source>Browse</source>
            <translation>Parcourir</translation>
        </message>
        <message>
            <source>Up One Level</source>
            <translation>Dossier parent</translation>
        </message>
        <message>
            <source>Large Icons</source>
            <translation>Grandes icônes</translation>
        </message>
        <message>
            <source>Small Icons</source>
            <translation>Petites icônes</translation>
        </message>
        <message>
            <source>List View</source>
            <translation>Liste</translation>
        </message>
        <message>
            <source>Report View</source>
            <translation>Détails</translation>
        </message>
        <message>
            <source>&amp;Large Icons</source>
            <translation>&amp;Grandes icônes</translation>
        </message>
        <message>
            <source>&amp;Small Icons</source>
            <translation>&amp;Petites icônes</translation>
        </message>
        <message>
            <source>&amp;ListView</source>
            <translation>&amp;Liste</translation>
        </message>
        <message>
            <source>&amp;Report View</source>
            <translation>&amp;Détails</translation>
        </message>
        <message>
            <source>Name</source>
            <translation>Nom</translation>
        </message>
        <message>
            <source>Size</source>
            <translation>Taille</translation>
        </message>
        <message>
            <source>Type</source>
            <translation>Type</translation>
        </message>
        <message>
            <source>Modified</source>
            <translation>Modifié le</translation>
        </message>
        <message>
            <source>Attributes</source>
            <translation>Attributs</translation>
        </message>
        <message>
            <source>File folder</source>
            <translation>Dossier de fichiers</translation>
        </message>
        <message>
            <source>Select Directory</source>
            <translation>Choisir un dossier</translation>
        </message>
        <message>
            <source>This file cannot be shown: it is damaged or not a picture.</source>
            <translation>Ce fichier ne peut pas être affiché : il est endommagé ou ce n'est pas une image.</translation>
        </message>
    </context>
    <context>
        <name>TMediaDialogImpl</name>
        <message>
            <source>Show Preview</source>
            <translation>Afficher l'aperçu</translation>
        </message>
        <message>
            <source>Loop</source>
            <translation>En boucle</translation>
        </message>
        <message>
            <source>Show preview</source>
            <translation>Afficher l'aperçu</translation>
        </message>
        <message>
            <source>Unknown Format</source>
            <translation>Format inconnu</translation>
        </message>
        <message>
            <source>Movie : %1 : %2</source>
            <translation>Vidéo : %1 : %2</translation>
        </message>
        <message>
            <source>Image : %1 : %2</source>
            <translation>Image : %1 : %2</translation>
        </message>
        <message>
            <source>Zol Image : %1 : %2</source>
            <translation>Image Zol : %1 : %2</translation>
        </message>
    </context>
    <context>
        <name>TProgressForm</name>
        <message>
            <source>Progress</source>
            <translation>Progression</translation>
        </message>
    </context>
    <context>
        <name>TVideoPlayForm</name>
        <message>
            <source>Media Preview</source>
            <translation>Aperçu du média</translation>
        </message>
    </context>
    <context>
        <name>TSignviewerForm</name>
        <message>
            <source>%1 is a folder, not a message file.</source>
            <translation>%1 est un dossier, pas un fichier de message.</translation>
        </message>
        <message>
            <source>%1 Not a valid QEL file...</source>
            <translation>%1 Fichier QEL non valide...</translation>
        </message>
        <message>
            <source>ERROR</source>
            <translation>ERREUR</translation>
        </message>
        <message>
            <source>SYSTEM</source>
            <translation>SYSTÈME</translation>
        </message>
        <message>
            <source>Signviewer    [XXX.S89]</source>
            <translation>Signviewer    [XXX.S89]</translation>
        </message>
    </context>
    <context>
        <name>TVideoEncodeForm</name>
        <message>
            <source>Encode Video</source>
            <translation>Encoder une vidéo</translation>
        </message>
        <message>
            <source>Filter:</source>
            <translation>Filtre :</translation>
        </message>
        <message>
            <source>None</source>
            <translation>Aucun</translation>
        </message>
        <message>
            <source>Sharp</source>
            <translation>Net</translation>
        </message>
        <message>
            <source>Smooth</source>
            <translation>Doux</translation>
        </message>
        <message>
            <source>Fit Frame Size</source>
            <translation>Ajuster à la taille du cadre</translation>
        </message>
        <message>
            <source>H264 Format</source>
            <translation>Format H264</translation>
        </message>
        <message>
            <source>MPEG2 Format</source>
            <translation>Format MPEG2</translation>
        </message>
        <message>
            <source>CXT Format</source>
            <translation>Format CXT</translation>
        </message>
        <message>
            <source>KRM Format</source>
            <translation>Format KRM</translation>
        </message>
        <message>
            <source>Convert</source>
            <translation>Convertir</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>Output: %1</source>
            <translation>Sortie : %1</translation>
        </message>
        <message>
            <source>Source: %1  (%2x%3)</source>
            <translation>Source : %1  (%2x%3)</translation>
        </message>
        <message>
            <source>Done!</source>
            <translation>Terminé !</translation>
        </message>
        <message>
            <source>INFO</source>
            <translation>INFO</translation>
        </message>
        <message>
            <source>Convert Error !</source>
            <translation>Erreur de conversion !</translation>
        </message>
        <message>
            <source>ERROR</source>
            <translation>ERREUR</translation>
        </message>
        <message>
            <source>Do you want to cancel this operation?</source>
            <translation>Voulez-vous annuler cette opération ?</translation>
        </message>
        <message>
            <source>%1 - cancel the conversion before closing</source>
            <translation>%1 - annulez la conversion avant de fermer</translation>
        </message>
        <message>
            <source>SYSTEM</source>
            <translation>SYSTÈME</translation>
        </message>
        <message>
            <source>The picture size is too big for CXT format....</source>
            <translation>L'image est trop grande pour le format CXT....</translation>
        </message>
    </context>
    <context>
        <name>CoreMessages</name>
        <message>
            <source>%1 Wrong LOGO file format !</source>
            <translation>%1 Format de fichier LOGO incorrect !</translation>
        </message>
        <message>
            <source>%1 CRC check error!!</source>
            <translation>%1 Erreur de contrôle CRC !!</translation>
        </message>
        <message>
            <source>%1 is not an animation file.</source>
            <translation>%1 n&apos;est pas un fichier d&apos;animation.</translation>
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
</TS>
