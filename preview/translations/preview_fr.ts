<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
    <context>
        <name>TSimulatorForm</name>
        <message>
            <source>Preview - Press &quot;ESC&quot; to quit</source>
            <translation>Aperçu - Appuyez sur &quot;Échap&quot; pour quitter</translation>
        </message>
    </context>
</TS>
