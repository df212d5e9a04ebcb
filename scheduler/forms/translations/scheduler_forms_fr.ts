<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>EntryControls</name>
    <message>
        <source>hh:mm:ss AP</source>
        <translation>HH:mm:ss</translation>
    </message>
    <message>
        <source>hh:mm:ss ap</source>
        <translation>HH:mm:ss</translation>
    </message>
    <message>
        <source>MM.dd.yyyy</source>
        <translation>dd/MM/yyyy</translation>
    </message>
    <message>
        <source>en_US</source>
        <translation>fr_FR</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Copyright (c) Nuvix Signs. All rights reserved.</source>
        <translation>Copyright (c) Nuvix Signs. Tous droits réservés.</translation>
    </message>
    <message>
        <source>Schedules messages, token lists and sequences for Nuvix LED signs and sends them to the signs.</source>
        <translation>Planifie les messages, les listes de jetons et les séquences des afficheurs à DEL Nuvix et les envoie aux afficheurs.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Nuvix Message Scheduler</source>
        <translation>Nuvix Message Scheduler</translation>
    </message>
</context>
<context>
    <name>TDateTimeInputForm</name>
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
        <source>Not Assigned</source>
        <translation>Non assigné</translation>
    </message>
    <message>
        <source>Temperatur &gt;</source>
        <translation>Température &gt;</translation>
    </message>
    <message>
        <source>Temperatur &lt;</source>
        <translation>Température &lt;</translation>
    </message>
    <message>
        <source>Temperatur between</source>
        <translation>Température entre</translation>
    </message>
    <message>
        <source>End Time/Date must be after the Start</source>
        <translation>L'heure ou la date de fin doit suivre le début</translation>
    </message>
    <message>
        <source>2nd Temperature must greater then 1st Temperature</source>
        <translation>La 2e température doit être supérieure à la 1re</translation>
    </message>
    <message>
        <source>Edit Date Time</source>
        <translation>Modifier la date et l'heure</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Heure de début</translation>
    </message>
    <message>
        <source>Start Date</source>
        <translation>Date de début</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Heure de fin</translation>
    </message>
    <message>
        <source>End Date</source>
        <translation>Date de fin</translation>
    </message>
    <message>
        <source>Weekdays</source>
        <translation>Jours de la semaine</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout cocher</translation>
    </message>
    <message>
        <source>unselect All</source>
        <translation>Tout décocher</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continu</translation>
    </message>
    <message>
        <source>F</source>
        <translation>F</translation>
    </message>
    <message>
        <source>Event Trigger</source>
        <translation>Déclencheur</translation>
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
    <name>TFileSelect</name>
    <message>
        <source>Select file to transmit</source>
        <translation>Choisir les fichiers à transmettre</translation>
    </message>
    <message>
        <source>--&gt;</source>
        <translation>--&gt;</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Suppr</translation>
    </message>
    <message>
        <source>Transmit</source>
        <translation>Transmettre</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>THotkeyEditForm</name>
    <message>
        <source>Hotkey</source>
        <translation>Raccourci</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Nom de fichier</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Token</source>
        <translation>Jetons</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Réglage</translation>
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
        <source>Play count</source>
        <translation>Nombre de lectures</translation>
    </message>
</context>
<context>
    <name>TInputMonthForm</name>
    <message>
        <source>Input </source>
        <translation>Saisie </translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mois</translation>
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
    <name>TMyMessageBox</name>
    <message>
        <source>ERROR</source>
        <translation>ERREUR</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>WARNING</source>
        <translation>AVERTISSEMENT</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>avertissement</translation>
    </message>
    <message>
        <source>INFO</source>
        <translation>INFORMATION</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Ftp upload warning:</source>
        <translation>Avertissement de l'envoi FTP :</translation>
    </message>
    <message>
        <source>YES</source>
        <translation>OUI</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NON</translation>
    </message>
</context>
<context>
    <name>TPlayItemPanel</name>
    <message>
        <source>This token list is damaged: its tokens cannot be read. OK keeps its text unless you build it anew.</source>
        <translation>Cette liste de jetons est endommagée : ses jetons sont illisibles. OK conserve son texte, sauf si vous la recomposez.</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Nom de fichier</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Token</source>
        <translation>Jetons</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Réglage</translation>
    </message>
</context>
<context>
    <name>TPositionChangeForm</name>
    <message>
        <source>Display Position</source>
        <translation>Position de l'affichage</translation>
    </message>
    <message>
        <source>Default Position</source>
        <translation>Position par défaut</translation>
    </message>
    <message>
        <source>&amp;Set Position</source>
        <translation>&amp;Appliquer la position</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Largeur :</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Hauteur :</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Gauche :</translation>
    </message>
    <message>
        <source>Top:</source>
        <translation>Haut :</translation>
    </message>
</context>
<context>
    <name>TSequenceEditFrame</name>
    <message>
        <source>This sequence is damaged: its items cannot be read. OK keeps its text unless you build it anew.</source>
        <translation>Cette séquence est endommagée : ses éléments sont illisibles. OK conserve son texte, sauf si vous la recomposez.</translation>
    </message>
    <message>
        <source>A token list of this sequence is damaged: its tokens cannot be read. OK keeps its text unless you build it anew.</source>
        <translation>Une liste de jetons de cette séquence est endommagée : ses jetons sont illisibles. OK conserve son texte, sauf si vous la recomposez.</translation>
    </message>
    <message>
        <source>Add File</source>
        <translation>Ajouter un fichier</translation>
    </message>
    <message>
        <source>Add Token</source>
        <translation>Ajouter des jetons</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Preview All</source>
        <translation>Tout prévisualiser</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>%1 is a token list: the preview shows message files only.</source>
        <translation>%1 est une liste de jetons : l'aperçu ne montre que des fichiers de messages.</translation>
    </message>
</context>
<context>
    <name>TTimeInputForm</name>
    <message>
        <source>Edit Time</source>
        <translation>Modifier l'heure</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Heure de début</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Heure de fin</translation>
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
        <source>End Time/Date must be after the Start</source>
        <translation>L'heure ou la date de fin doit suivre le début</translation>
    </message>
</context>
<context>
    <name>TTokenEditForm</name>
    <message>
        <source>Token Editor</source>
        <translation>Éditeur de jetons</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Token format:</source>
        <translation>Format du jeton :</translation>
    </message>
    <message>
        <source>Type text:</source>
        <translation>Saisir le texte :</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Alignement</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Delay (sec)</source>
        <translation>Durée (s)</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>&amp;Original Size</source>
        <translation>Taille d'&amp;origine</translation>
    </message>
    <message>
        <source>&amp;Full Frame Size</source>
        <translation>&amp;Plein cadre</translation>
    </message>
    <message>
        <source>&amp;Half Frame Size</source>
        <translation>&amp;Demi-cadre</translation>
    </message>
    <message>
        <source>Center on Sign</source>
        <translation>Centrer sur l'afficheur</translation>
    </message>
    <message>
        <source>Center Horizontally</source>
        <translation>Centrer horizontalement</translation>
    </message>
    <message>
        <source>Center Vertically</source>
        <translation>Centrer verticalement</translation>
    </message>
    <message>
        <source>Move To</source>
        <translation>Déplacer vers</translation>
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
        <source>Top Left</source>
        <translation>En haut à gauche</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>En haut à droite</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>En bas à gauche</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>En bas à droite</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Retirer</translation>
    </message>
    <message>
        <source>Push &amp;Back</source>
        <translation>Reculer d'un &amp;plan</translation>
    </message>
    <message>
        <source>Bring to F&amp;ront</source>
        <translation>Avancer d'un p&amp;lan</translation>
    </message>
</context>
</TS>
