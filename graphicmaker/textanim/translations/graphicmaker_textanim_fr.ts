<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
    <context>
        <name>gm::TTextAnimateForm</name>
        <message>
            <source>Type the text to animate first.</source>
            <translation>Tapez d&apos;abord le texte à animer.</translation>
        </message>
        <message>
            <source>Text Animate</source>
            <translation>Animation de texte</translation>
        </message>
        <message>
            <source>Text</source>
            <translation>Texte</translation>
        </message>
        <message>
            <source>Logo</source>
            <translation>Logo</translation>
        </message>
        <message>
            <source>Font</source>
            <translation>Police</translation>
        </message>
        <message>
            <source>Please select a text first</source>
            <translation>Veuillez d'abord sélectionner un texte</translation>
        </message>
        <message>
            <source>(Select the text you typed then choose 'Text Color' to make Colored text)</source>
            <translation>(Sélectionnez le texte saisi puis choisissez 'Couleur du texte' pour le colorer)</translation>
        </message>
        <message>
            <source>Text Color:</source>
            <translation>Couleur du texte :</translation>
        </message>
        <message>
            <source>Background:</source>
            <translation>Fond :</translation>
        </message>
        <message>
            <source>File</source>
            <translation>Fichier</translation>
        </message>
        <message>
            <source>Frames</source>
            <translation>Images</translation>
        </message>
        <message>
            <source>Fit frame size</source>
            <translation>Ajuster à la taille de l'image</translation>
        </message>
        <message>
            <source>Laser</source>
            <translation>Laser</translation>
        </message>
        <message>
            <source>A beam from below draws the text column by column.</source>
            <translation>Un rayon venu du bas dessine le texte colonne par colonne.</translation>
        </message>
        <message>
            <source>Nervous</source>
            <translation>Nerveux</translation>
        </message>
        <message>
            <source>Range:</source>
            <translation>Amplitude :</translation>
        </message>
        <message>
            <source>Wave</source>
            <translation>Vague</translation>
        </message>
        <message>
            <source>Beam width:</source>
            <translation>Largeur du rayon :</translation>
        </message>
        <message>
            <source>Scanner</source>
            <translation>Scanner</translation>
        </message>
        <message>
            <source>Beam color:</source>
            <translation>Couleur du rayon :</translation>
        </message>
        <message>
            <source>Typing</source>
            <translation>Frappe</translation>
        </message>
        <message>
            <source>Caret color:</source>
            <translation>Couleur du curseur :</translation>
        </message>
        <message>
            <source>Ripple</source>
            <translation>Ondulation</translation>
        </message>
        <message>
            <source>Period:</source>
            <translation>Période :</translation>
        </message>
        <message>
            <source>Vertical</source>
            <translation>Vertical</translation>
        </message>
        <message>
            <source>Horizontal</source>
            <translation>Horizontal</translation>
        </message>
        <message>
            <source>SineMove</source>
            <translation>Sinusoïde</translation>
        </message>
        <message>
            <source>Travel In</source>
            <translation>Entrée</translation>
        </message>
        <message>
            <source>Travel Out</source>
            <translation>Sortie</translation>
        </message>
        <message>
            <source>SpinZoom</source>
            <translation>Rotation et zoom</translation>
        </message>
        <message>
            <source>Zoom IN</source>
            <translation>Zoom avant</translation>
        </message>
        <message>
            <source>Zoom OUT</source>
            <translation>Zoom arrière</translation>
        </message>
        <message>
            <source>Center</source>
            <translation>Centre</translation>
        </message>
        <message>
            <source>Left</source>
            <translation>Gauche</translation>
        </message>
        <message>
            <source>Spin count:</source>
            <translation>Nombre de tours :</translation>
        </message>
        <message>
            <source>Show position</source>
            <translation>Position</translation>
        </message>
        <message>
            <source>Preview</source>
            <translation>Aperçu</translation>
        </message>
        <message>
            <source>Play</source>
            <translation>Lecture</translation>
        </message>
        <message>
            <source>Stop</source>
            <translation>Arrêt</translation>
        </message>
        <message>
            <source>Loop</source>
            <translation>Boucle</translation>
        </message>
        <message>
            <source>X</source>
            <translation>X</translation>
        </message>
        <message>
            <source>Y</source>
            <translation>Y</translation>
        </message>
        <message>
            <source>Create frames</source>
            <translation>Créer les images</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Fermer</translation>
        </message>
        <message>
            <source>Too many Logos...</source>
            <translation>Trop de logos...</translation>
        </message>
        <message>
            <source>Choose the logo to animate first.</source>
            <translation>Choisissez d&apos;abord le logo à animer.</translation>
        </message>
        <message>
            <source>There are no frames to create.</source>
            <translation>Il n&apos;y a aucune image à créer.</translation>
        </message>
    </context>
</TS>
