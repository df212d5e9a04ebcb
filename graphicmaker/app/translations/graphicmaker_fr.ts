<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
    <context>
        <name>TMainForm</name>
        <message>
            <source>The international text program %1 left no picture %2: nothing was inserted.</source>
            <translation>Le programme de texte international %1 n'a laissé aucune image %2 : rien n'a été inséré.</translation>
        </message>
        <message>
            <source>The international text program %1 was not found.</source>
            <translation>Le programme de texte international %1 est introuvable.</translation>
        </message>
        <message>
            <source>The international text program is already running for another graphic creator of this folder. Try again when it has ended.</source>
            <translation>Le programme de texte international est déjà lancé pour un autre créateur graphique de ce dossier. Réessayez quand il sera terminé.</translation>
        </message>
        <message>
            <source>The oldest undo steps were dropped: Undo keeps at most %1 MB of pictures.</source>
            <translation>Les plus anciennes étapes d&apos;annulation ont été abandonnées : Annuler garde au plus %1 Mo d&apos;images.</translation>
        </message>
        <message>
            <source>The oldest undo step was dropped: Undo keeps the last %1 steps.</source>
            <translation>La plus ancienne étape d&apos;annulation a été abandonnée : Annuler garde les %1 dernières étapes.</translation>
        </message>
        <message>
            <source>%1 is not a regular file: it cannot be opened.</source>
            <translation>%1 n&apos;est pas un fichier ordinaire : il ne peut pas être ouvert.</translation>
        </message>
        <message>
            <source>The default picture size %1 x %2 of %3 cannot be saved in this colour mode: its picture files hold at most %4 points a picture.
The new picture is %5 x %6.</source>
            <translation>La taille d&apos;image par défaut %1 x %2 de %3 ne peut pas être enregistrée dans ce mode de couleurs : ses fichiers d&apos;images contiennent au plus %4 points par image.
La nouvelle image fait %5 x %6.</translation>
        </message>
        <message>
            <source>This colour mode cannot save these pictures: its picture files hold at most %1 points a picture.
%2
Resize them (right-click the frame strip, Resize) to make them saveable.</source>
            <translation>Ce mode de couleurs ne peut pas enregistrer ces images : ses fichiers d&apos;images contiennent au plus %1 points par image.
%2
Redimensionnez-les (clic droit sur la bande des images, Redimensionner) pour pouvoir les enregistrer.</translation>
        </message>
        <message>
            <source>Cannot remove %1, the picture of an earlier run of the international text program.</source>
            <translation>Impossible de supprimer %1, l&apos;image d&apos;une exécution précédente du programme de texte international.</translation>
        </message>
        <message>
            <source>The window closes when the international text program has ended.</source>
            <translation>La fenêtre se ferme quand le programme de texte international a fini.</translation>
        </message>
        <message>
            <source>%1 holds %2 pictures; the graphic creator reads the first %3 of them.
The %4 after them are left out, and saving over the file would lose them.</source>
            <translation>%1 contient %2 images ; le créateur graphique en lit les %3 premières.
Les %4 suivantes sont laissées de côté, et enregistrer sur le fichier les perdrait.</translation>
        </message>
        <message>
            <source>%1 holds %2 pictures; the graphic creator reads the first %3 of them.
The %4 after them are left out. Save writes the %3 pictures read as %5, and %1 stays as it is.</source>
            <translation>%1 contient %2 images ; le créateur graphique en lit les %3 premières.
Les %4 suivantes sont laissées de côté. L&apos;enregistrement écrit les %3 images lues sous %5, et %1 reste tel quel.</translation>
        </message>
        <message>
            <source>%1 holds %2 pictures, of which the graphic creator read %3.
Saving writes the document&apos;s %4 pictures over the file, and the %5 left out are lost.
Save over it anyway?</source>
            <translation>%1 contient %2 images, dont le créateur graphique a lu %3.
L&apos;enregistrement écrit les %4 images du document sur le fichier, et les %5 laissées de côté sont perdues.
Enregistrer quand même ?</translation>
        </message>
        <message>
            <source>&amp;File</source>
            <translation>&amp;Fichier</translation>
        </message>
        <message>
            <source>&amp;Edit</source>
            <translation>&amp;Édition</translation>
        </message>
        <message>
            <source>&amp;New</source>
            <translation>&amp;Nouveau</translation>
        </message>
        <message>
            <source>&amp;View</source>
            <translation>&amp;Affichage</translation>
        </message>
        <message>
            <source>&amp;Tool</source>
            <translation>&amp;Outil</translation>
        </message>
        <message>
            <source>&amp;Help</source>
            <translation>&amp;Aide</translation>
        </message>
        <message>
            <source>&amp;New file</source>
            <translation>&amp;Nouveau fichier</translation>
        </message>
        <message>
            <source>it holds no pictures</source>
            <translation>il ne contient aucune image</translation>
        </message>
        <message>
            <source>Cannot open %1:
it is not a picture file, or no longer a whole one.
(%2)</source>
            <translation>Impossible d'ouvrir %1 :
ce n'est pas un fichier d'images, ou il n'est plus entier.
(%2)</translation>
        </message>
        <message>
            <source>&amp;Open file</source>
            <translation>&amp;Ouvrir un fichier</translation>
        </message>
        <message>
            <source>&amp;Save file</source>
            <translation>&amp;Enregistrer le fichier</translation>
        </message>
        <message>
            <source>Save &amp;As</source>
            <translation>Enregistrer &amp;sous</translation>
        </message>
        <message>
            <source>&amp;Import image</source>
            <translation>&amp;Importer une image</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>Langue</translation>
        </message>
        <message>
            <source>Sign Setup</source>
            <translation>Configuration du panneau</translation>
        </message>
        <message>
            <source>E&amp;xit</source>
            <translation>&amp;Quitter</translation>
        </message>
        <message>
            <source>&amp;Undo</source>
            <translation>&amp;Annuler</translation>
        </message>
        <message>
            <source>Cu&amp;t</source>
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
            <source>Clear</source>
            <translation>Effacer</translation>
        </message>
        <message>
            <source>Remove All Even Frames</source>
            <translation>Supprimer toutes les images paires</translation>
        </message>
        <message>
            <source>&amp;New Image</source>
            <translation>&amp;Nouvelle image</translation>
        </message>
        <message>
            <source>&amp;Repeat Image</source>
            <translation>&amp;Répéter l'image</translation>
        </message>
        <message>
            <source>Animate</source>
            <translation>Animer</translation>
        </message>
        <message>
            <source>Original</source>
            <translation>Original</translation>
        </message>
        <message>
            <source>2X</source>
            <translation>2X</translation>
        </message>
        <message>
            <source>4X</source>
            <translation>4X</translation>
        </message>
        <message>
            <source>6X</source>
            <translation>6X</translation>
        </message>
        <message>
            <source>8X</source>
            <translation>8X</translation>
        </message>
        <message>
            <source>Swap Color (All frame)</source>
            <translation>Échanger les couleurs (toutes les images)</translation>
        </message>
        <message>
            <source>&amp;Rotate Image</source>
            <translation>&amp;Pivoter l'image</translation>
        </message>
        <message>
            <source>&amp;Text Animate frames</source>
            <translation>Images de &amp;texte animé</translation>
        </message>
        <message>
            <source>International Text</source>
            <translation>Texte international</translation>
        </message>
        <message>
            <source>AVI to Plavo Video</source>
            <translation>AVI vers vidéo Plavo</translation>
        </message>
        <message>
            <source>&amp;About</source>
            <translation>À &amp;propos</translation>
        </message>
        <message>
            <source>&amp;Remove</source>
            <translation>&amp;Supprimer</translation>
        </message>
        <message>
            <source>Re&amp;size</source>
            <translation>Re&amp;dimensionner</translation>
        </message>
        <message>
            <source>&amp;Swap color</source>
            <translation>É&amp;changer les couleurs</translation>
        </message>
        <message>
            <source>Edit</source>
            <translation>Édition</translation>
        </message>
        <message>
            <source>Eraser</source>
            <translation>Gomme</translation>
        </message>
        <message>
            <source>Pen</source>
            <translation>Crayon</translation>
        </message>
        <message>
            <source>Line</source>
            <translation>Ligne</translation>
        </message>
        <message>
            <source>Circle</source>
            <translation>Cercle</translation>
        </message>
        <message>
            <source>Ellipse</source>
            <translation>Ellipse</translation>
        </message>
        <message>
            <source>Box</source>
            <translation>Cadre</translation>
        </message>
        <message>
            <source>Fill</source>
            <translation>Remplir</translation>
        </message>
        <message>
            <source>Text</source>
            <translation>Texte</translation>
        </message>
        <message>
            <source>Stamp</source>
            <translation>Tampon</translation>
        </message>
        <message>
            <source>Nuvix Graphic Creator- </source>
            <translation>Nuvix Créateur graphique - </translation>
        </message>
        <message>
            <source>Untitled</source>
            <translation>Sans titre</translation>
        </message>
        <message>
            <source>The picture holds colours that the sign's colour mode does not have.
They will be saved as the nearest colours of the mode, and the picture will show them from now on.
Save anyway?</source>
            <translation>L'image contient des couleurs que le mode de couleur de l'enseigne n'a pas.
Elles seront enregistrées comme les couleurs les plus proches du mode, et l'image les montrera désormais.
Enregistrer quand même ?</translation>
        </message>
        <message>
            <source>The picture was opened from %1.
In this colour mode it is saved as %2, a file that already exists.
Replace %2?</source>
            <translation>L'image a été ouverte depuis %1.
Dans ce mode de couleur elle est enregistrée sous %2, un fichier qui existe déjà.
Remplacer %2 ?</translation>
        </message>
        <message>
            <source>Save file</source>
            <translation>Enregistrer le fichier</translation>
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
            <source>File not exists</source>
            <translation>Le fichier n'existe pas</translation>
        </message>
        <message>
            <source>Help</source>
            <translation>Aide</translation>
        </message>
        <message>
            <source>Help file %1 not found
%2</source>
            <translation>Fichier d'aide %1 introuvable
%2</translation>
        </message>
        <message>
            <source>The manual could not be opened: the desktop's browser could not show
%1</source>
            <translation>Impossible d'ouvrir le manuel : le navigateur du bureau n'a pas pu afficher
%1</translation>
        </message>
        <message>
            <source>Too many Logos...</source>
            <translation>Trop de logos...</translation>
        </message>
    </context>
    <context>
        <name>TQueryImageSizeForm</name>
        <message>
            <source>%1 x %2 is no picture size: the width must be 1 to %3 and the height 1 to %4.</source>
            <translation>%1 x %2 n&apos;est pas une taille d&apos;image : la largeur doit être de 1 à %3 et la hauteur de 1 à %4.</translation>
        </message>
        <message>
            <source>In this colour mode a picture holds at most %1 pixels (width x height): its picture files keep each picture in %1 pixels or fewer.</source>
            <translation>Dans ce mode de couleurs, une image contient au plus %1 points (largeur x hauteur) : ses fichiers d&apos;images gardent chaque image en %1 points ou moins.</translation>
        </message>
        <message>
            <source>A picture of %1 x %2 cannot be saved in this colour mode: its picture files hold at most %3 pixels a picture.
Choose a smaller size.</source>
            <translation>Une image de %1 x %2 ne peut pas être enregistrée dans ce mode de couleurs : ses fichiers d&apos;images contiennent au plus %3 points par image.
Choisissez une taille plus petite.</translation>
        </message>
        <message>
            <source>Image Size</source>
            <translation>Taille de l'image</translation>
        </message>
        <message>
            <source>Width (1-600)</source>
            <translation>Largeur (1-600)</translation>
        </message>
        <message>
            <source>Height (1-400)</source>
            <translation>Hauteur (1-400)</translation>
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
        <name>TQueryFileSaveForm</name>
        <message>
            <source>Save</source>
            <translation>Enregistrer</translation>
        </message>
        <message>
            <source>Image modified!!  </source>
            <translation>Image modifiée !!  </translation>
        </message>
        <message>
            <source>Do you want to save file?</source>
            <translation>Voulez-vous enregistrer le fichier ?</translation>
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
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
    </context>
    <context>
        <name>TAboutBox</name>
        <message>
            <source>About</source>
            <translation>À propos</translation>
        </message>
        <message>
            <source>Nuvix Graphic Creator </source>
            <translation>Nuvix Créateur graphique </translation>
        </message>
        <message>
            <source>OK</source>
            <translation>OK</translation>
        </message>
    </context>
    <context>
        <name>TLocaleForm</name>
        <message>
            <source>Set Language</source>
            <translation>Choisir la langue</translation>
        </message>
        <message>
            <source>Select an input Language when drawing text</source>
            <translation>Choisissez la langue de saisie du texte dessiné</translation>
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
        <name>TSwapColorForm</name>
        <message>
            <source>Swap Color</source>
            <translation>Échanger les couleurs</translation>
        </message>
        <message>
            <source>Color 1</source>
            <translation>Couleur 1</translation>
        </message>
        <message>
            <source>Color 2</source>
            <translation>Couleur 2</translation>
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
        <name>TAnimateForm</name>
        <message>
            <source>Animate</source>
            <translation>Animer</translation>
        </message>
        <message>
            <source>Play</source>
            <translation>Lire</translation>
        </message>
        <message>
            <source>Loop</source>
            <translation>Boucle</translation>
        </message>
    </context>
    <context>
        <name>ChosenFile</name>
        <message>
            <source>%1 does not exist.</source>
            <translation>%1 n&apos;existe pas.</translation>
        </message>
        <message>
            <source>%1 is not a regular file: it cannot be opened.</source>
            <translation>%1 n&apos;est pas un fichier ordinaire : il ne peut pas être ouvert.</translation>
        </message>
    </context>
    <context>
        <name>TImportImageForm</name>
        <message>
            <source>Cannot import %1:
it is not a picture file, or no longer a whole one.
(%2)</source>
            <translation>Impossible d&apos;importer %1 :
ce n&apos;est pas un fichier d&apos;images, ou plus un fichier entier.
(%2)</translation>
        </message>
        <message>
            <source>Too many Logos...
%1 of the %2 pictures of %3 were not imported: a document holds at most %4 pictures.</source>
            <translation>Trop de logos...
%1 des %2 images de %3 n&apos;ont pas été importées : un document contient au plus %4 images.</translation>
        </message>
        <message>
            <source>%1 of the %2 pictures of %3 could not be read: the file is damaged. They were not imported.</source>
            <translation>%1 des %2 images de %3 n&apos;ont pas pu être lues : le fichier est endommagé. Elles n&apos;ont pas été importées.</translation>
        </message>
        <message>
            <source>%1 does not end as a whole GIF file ends: the file is damaged. Its first %2 pictures were read; pictures after them are lost.</source>
            <translation>%1 ne se termine pas comme un fichier GIF entier : le fichier est endommagé. Ses %2 premières images ont été lues ; les images suivantes sont perdues.</translation>
        </message>
        <message>
            <source>%1 of the %2 pictures of %3 were not imported: the pictures of one import take at most %4 MB.</source>
            <translation>%1 des %2 images de %3 n&apos;ont pas été importées : les images d&apos;une importation occupent au plus %4 Mo.</translation>
        </message>
        <message>
            <source>Import image</source>
            <translation>Importer une image</translation>
        </message>
        <message>
            <source>File</source>
            <translation>Fichier</translation>
        </message>
        <message>
            <source>Fit current image size</source>
            <translation>Ajuster à la taille de l'image</translation>
        </message>
        <message>
            <source>Original image size</source>
            <translation>Taille d'origine</translation>
        </message>
        <message>
            <source>Dither</source>
            <translation>Tramage</translation>
        </message>
        <message>
            <source>&amp;Insert</source>
            <translation>&amp;Insérer</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>All supported</source>
            <translation>Tous les formats</translation>
        </message>
        <message>
            <source>Bitmaps</source>
            <translation>Bitmaps</translation>
        </message>
        <message>
            <source>Icons</source>
            <translation>Icônes</translation>
        </message>
        <message>
            <source>Image files</source>
            <translation>Fichiers d'images</translation>
        </message>
        <message>
            <source>Cannot read the picture %1</source>
            <translation>Impossible de lire l'image %1</translation>
        </message>
        <message>
            <source>File not exist ...</source>
            <translation>Le fichier n'existe pas ...</translation>
        </message>
        <message>
            <source>Image size is greater than 64K, use 256*128 instead</source>
            <translation>L'image dépasse 64K, 256*128 est utilisé à la place</translation>
        </message>
        <message>
            <source>Too many Logos...</source>
            <translation>Trop de logos...</translation>
        </message>
    </context>
    <context>
        <name>TAvi2KrmForm</name>
        <message>
            <source>AVI 2 Plavo Video</source>
            <translation>AVI vers vidéo Plavo</translation>
        </message>
        <message>
            <source>Source Video</source>
            <translation>Vidéo source</translation>
        </message>
        <message>
            <source>Output</source>
            <translation>Sortie</translation>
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
            <source>Done!</source>
            <translation>Terminé !</translation>
        </message>
        <message>
            <source>Video File is not exist...</source>
            <translation>Le fichier vidéo n'existe pas...</translation>
        </message>
        <message>
            <source>%1 is not a video the converter can read.</source>
            <translation>%1 n'est pas une vidéo que le convertisseur sait lire.</translation>
        </message>
        <message>
            <source>%1 is the source video itself: it cannot be the output.</source>
            <translation>%1 est la vidéo source elle-même : elle ne peut pas être la sortie.</translation>
        </message>
    </context>
    <context>
        <name>gb::TMainForm</name>
        <message>
            <source>Open Font</source>
            <translation>Ouvrir une police</translation>
        </message>
        <message>
            <source>Import Windows Font</source>
            <translation>Importer une police Windows</translation>
        </message>
        <message>
            <source>Save Font</source>
            <translation>Enregistrer la police</translation>
        </message>
        <message>
            <source>Save Font As</source>
            <translation>Enregistrer la police sous</translation>
        </message>
        <message>
            <source>%1 holds %2 glyphs; the font editor reads the first %3 of them (the codes 33 to 176).
The %4 after them are left out, and saving over the file would lose them.</source>
            <translation>%1 contient %2 caractères ; l'éditeur de polices en lit les %3 premiers (les codes 33 à 176).
Les %4 suivants sont laissés de côté, et l'enregistrement sur le fichier les perdrait.</translation>
        </message>
        <message>
            <source>%1 holds %2 glyphs; the font editor reads the first %3 of them (the codes 33 to 176).
Saving writes these %3 glyphs over the file, and the %4 after them are lost.
Save over it anyway?</source>
            <translation>%1 contient %2 caractères ; l'éditeur de polices en lit les %3 premiers (les codes 33 à 176).
L'enregistrement écrit ces %3 caractères sur le fichier, et les %4 suivants sont perdus.
Enregistrer quand même ?</translation>
        </message>
        <message>
            <source>%1 did not read whole: only the %2 glyphs before the break were loaded.
Saving writes these %2 glyphs over the file, and the rest of it is lost.
Save over it anyway?</source>
            <translation>%1 n'a pas pu être lu en entier : seuls les %2 caractères avant la coupure ont été chargés.
L'enregistrement écrit ces %2 caractères sur le fichier, et le reste est perdu.
Enregistrer quand même ?</translation>
        </message>
        <message>
            <source>FONT files</source>
            <translation>Fichiers de police</translation>
        </message>
        <message>
            <source>File not exists</source>
            <translation>Le fichier n'existe pas</translation>
        </message>
        <message>
            <source>ERROR</source>
            <translation>ERREUR</translation>
        </message>
    </context>
    <context>
        <name>ImageFiles</name>
        <message>
            <source> not exist...</source>
            <translation> n'existe pas...</translation>
        </message>
        <message>
            <source>The file has bytes after its last picture that are no picture</source>
            <translation>Le fichier a après sa dernière image des octets qui ne sont pas une image</translation>
        </message>
        <message>
            <source> is not a regular file...</source>
            <translation> n'est pas un fichier ordinaire...</translation>
        </message>
        <message>
            <source>%1: picture %2 holds the colour code %3, which a %4 file does not have.</source>
            <translation>%1 : l'image %2 contient le code de couleur %3, qu'un fichier %4 n'a pas.</translation>
        </message>
        <message>
            <source>ERROR</source>
            <translation>ERREUR</translation>
        </message>
        <message>
            <source>Nuvix Graphic Creator files (*.CX4, *.CX9)</source>
            <translation>Fichiers Nuvix Créateur graphique (*.CX4, *.CX9)</translation>
        </message>
        <message>
            <source>Nuvix Graphic Creator files (*.%1)</source>
            <translation>Fichiers Nuvix Créateur graphique (*.%1)</translation>
        </message>
        <message>
            <source>Wrong LOGO file format !</source>
            <translation>Format de fichier LOGO incorrect !</translation>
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
            <source>Wrong LOGO file format !</source>
            <translation>Format de fichier LOGO incorrect !</translation>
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
    <context>
        <name>TImportFontForm</name>
        <message>
            <source>Import Font</source>
            <translation>Importer une police</translation>
        </message>
        <message>
            <source>WIDTH</source>
            <translation>LARGEUR</translation>
        </message>
        <message>
            <source>HEIGHT</source>
            <translation>HAUTEUR</translation>
        </message>
        <message>
            <source>FONT</source>
            <translation>POLICE</translation>
        </message>
        <message>
            <source>Import</source>
            <translation>Importer</translation>
        </message>
    </context>
</TS>
