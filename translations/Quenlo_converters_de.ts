<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ConverterDialogs</name>
    <message>
        <source>Choose folder</source>
        <translation>Verzeichnis wählen</translation>
    </message>
    <message>
        <source>Map list (*.txt);;All files (*)</source>
        <translation>Kartenliste (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Index file (*.001);;All files (*)</source>
        <translation>Indexdatei (*.001);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Konvertieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>GUF folder:</source>
        <translation>GUF-Verzeichnis:</translation>
    </message>
    <message>
        <source>Output file:</source>
        <translation>Ausgabedatei:</translation>
    </message>
    <message>
        <source>Morvaine output file:</source>
        <translation>Ausgabedatei Morvaine:</translation>
    </message>
    <message>
        <source>done</source>
        <translation>fertig</translation>
    </message>
    <message>
        <source>KML folder:</source>
        <translation>KML-Verzeichnis:</translation>
    </message>
    <message>
        <source>Available collections:</source>
        <translation>Verfügbare Sammlungen:</translation>
    </message>
    <message>
        <source>I2G folder:</source>
        <translation>I2G-Verzeichnis:</translation>
    </message>
    <message>
        <source>Morvaine index output file:</source>
        <translation>Ausgabedatei Morvaine Indexfile:</translation>
    </message>
    <message>
        <source>done: %1</source>
        <translation>fertig: %1</translation>
    </message>
</context>
</TS>
