<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
    <context>
        <name>TLogoSelectForm</name>
        <message>
            <source>Cancel</source>
            <translation>Annuler</translation>
        </message>
        <message>
            <source>SELECT LOGO</source>
            <translation>CHOISIR UN LOGO</translation>
        </message>
        <message>
            <source>LOGO FILE:</source>
            <translation>FICHIER LOGO :</translation>
        </message>
        <message>
            <source>INDEX:</source>
            <translation>INDEX :</translation>
        </message>
        <message>
            <source>NAME:</source>
            <translation>NOM :</translation>
        </message>
        <message>
            <source>Choose File</source>
            <translation>Choisir un fichier</translation>
        </message>
        <message>
            <source>Insert</source>
            <translation>Insérer</translation>
        </message>
    </context>
    <context>
        <name>TMarkOptionFrame</name>
        <message>
            <source>Stamp File</source>
            <translation>Fichier de tampons</translation>
        </message>
        <message>
            <source>Opaque</source>
            <translation>Opaque</translation>
        </message>
        <message>
            <source>Size</source>
            <translation>Taille</translation>
        </message>
        <message>
            <source>Increase</source>
            <translation>Agrandir</translation>
        </message>
        <message>
            <source>Decrease</source>
            <translation>Réduire</translation>
        </message>
        <message>
            <source>Original</source>
            <translation>Taille d&apos;origine</translation>
        </message>
        <message>
            <source>DEFAULT</source>
            <translation>DÉFAUT</translation>
        </message>
    </context>
    <context>
        <name>TRotateImageForm</name>
        <message>
            <source>Rotate</source>
            <translation>Rotation</translation>
        </message>
        <message>
            <source>Rotate Degree</source>
            <translation>Degrés de rotation</translation>
        </message>
        <message>
            <source>&amp;Rotate</source>
            <translation>&amp;Tourner</translation>
        </message>
        <message>
            <source>Please select a image first...</source>
            <translation>Veuillez d'abord choisir une image...</translation>
        </message>
    </context>
    <context>
        <name>TTextOptionFrame</name>
        <message>
            <source>Size:</source>
            <translation>Taille :</translation>
        </message>
        <message>
            <source>X:</source>
            <translation>X :</translation>
        </message>
        <message>
            <source>Y:</source>
            <translation>Y :</translation>
        </message>
    </context>
    <context>
        <name>ColourNames</name>
        <message>
            <source>BLACK</source>
            <translation>NOIR</translation>
        </message>
        <message>
            <source>RED</source>
            <translation>ROUGE</translation>
        </message>
        <message>
            <source>GREEN</source>
            <translation>VERT</translation>
        </message>
        <message>
            <source>YELLOW</source>
            <translation>JAUNE</translation>
        </message>
        <message>
            <source>COLOR %1</source>
            <translation>COULEUR %1</translation>
        </message>
    </context>
</TS>
