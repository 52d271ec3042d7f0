<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Routinen_SpecialConversionsU</name>
    <message>
        <source>GEDCOM 5.5 file not exists!</source>
        <translation>GEDCOM 5.5 Datei existiert nicht!</translation>
    </message>
    <message>
        <source>RTF file not exists!</source>
        <translation>RTF-Datei existiert nicht!</translation>
    </message>
    <message>
        <source>No call name quote defined! Please define call name quote first!</source>
        <translation>Kein Rufnamen-Kennzeichen definiert! Bitte zuerst das Rufnamen-Kennzeichen definieren!</translation>
    </message>
    <message>
        <source>Start code = End code! Please use different codes!</source>
        <translation>Startcode = Endcode! Bitte unterschiedliche Codes verwenden!</translation>
    </message>
    <message>
        <source>The destination file is the source file itself! Please choose another destination file.</source>
        <translation>Die Zieldatei ist die Quelldatei selbst! Bitte eine andere Zieldatei wählen.</translation>
    </message>
    <message>
        <source>Start converting</source>
        <translation>Starte Konvertierung</translation>
    </message>
    <message>
        <source>End converting</source>
        <translation>Konvertierung beendet</translation>
    </message>
    <message>
        <source>Start underlining</source>
        <translation>Starte Unterstreichung</translation>
    </message>
    <message>
        <source>End underlining</source>
        <translation>Unterstreichung beendet</translation>
    </message>
    <message>
        <source>Destination file saving ...</source>
        <translation>Zieldatei wird gespeichert ...</translation>
    </message>
    <message>
        <source>Destination file saved</source>
        <translation>Zieldatei gespeichert</translation>
    </message>
    <message>
        <source>origin   : </source>
        <translation>Original   : </translation>
    </message>
    <message>
        <source>converted: </source>
        <translation>konvertiert: </translation>
    </message>
</context>
<context>
    <name>TF_SpecialConversions</name>
    <message>
        <source>Convert Tag ORDI to MARR</source>
        <translation>Tag ORDI in MARR konvertieren</translation>
    </message>
    <message>
        <source>This function convert the 'ORDI' tags in PRO-GEN GEDCOM files in 'MARR' tags with additional 'TYPE Religious' line.</source>
        <translation>Diese Funktion konvertiert die 'ORDI'-Tags in PRO-GEN-GEDCOM-Dateien in 'MARR'-Tags mit zusätzlicher Zeile 'TYPE Religious'.</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Konvertieren</translation>
    </message>
    <message>
        <source>Call name underlining </source>
        <translation>Rufnamen-Unterstreichung </translation>
    </message>
    <message>
        <source>Call name quote:</source>
        <translation>Rufnamen-Kennzeichen:</translation>
    </message>
    <message>
        <source>Underlining start code:</source>
        <translation>Unterstreichung Startcode:</translation>
    </message>
    <message>
        <source>Underlining end code:</source>
        <translation>Unterstreichung Endcode:</translation>
    </message>
    <message>
        <source>Call name at first position</source>
        <translation>Rufname an erster Stelle</translation>
    </message>
    <message>
        <source>RTF-File:</source>
        <translation>RTF-Datei:</translation>
    </message>
    <message>
        <source>RTF files (*.rtf);;All files (*)</source>
        <translation>RTF-Dateien (*.rtf);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>RTF-File</source>
        <translation>RTF-Datei</translation>
    </message>
    <message>
        <source>Prepare</source>
        <translation>Vorbereiten</translation>
    </message>
    <message>
        <source>Underlining</source>
        <translation>Unterstreichen</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
</context>
</TS>
