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
        <source>The RTF file &quot;%1&quot; does not exist.</source>
        <translation>Die RTF-Datei &quot;%1&quot; existiert nicht.</translation>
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
    <message>
        <source>Finished, but nothing was changed!</source>
        <translation>Beendet, aber es wurde nichts geändert!</translation>
    </message>
    <message>
        <source>The destination file is an unchanged copy of the source file.</source>
        <translation>Die Zieldatei ist eine unveränderte Kopie der Quelldatei.</translation>
    </message>
    <message>
        <source>The GEDCOM file holds no ORDI event (a line &quot;1 ORDI&quot;): there was nothing to change.</source>
        <translation>Die GEDCOM-Datei enthält kein ORDI-Ereignis (eine Zeile &quot;1 ORDI&quot;): Es gab nichts zu ändern.</translation>
    </message>
    <message>
        <source>The GEDCOM file holds no name with a call name between call name quotes: there was nothing to change.</source>
        <translation>Die GEDCOM-Datei enthält keinen Namen mit einem Rufnamen zwischen Rufnamen-Kennzeichen: Es gab nichts zu ändern.</translation>
    </message>
    <message>
        <source>The RTF file holds neither the underlining start code nor the end code: there was nothing to change.</source>
        <translation>Die RTF-Datei enthält weder den Startcode noch den Endcode der Unterstreichung: Es gab nichts zu ändern.</translation>
    </message>
    <message>
        <source>No RTF file is chosen: the field &quot;RTF-File&quot; is empty. Choose the RTF file to underline.</source>
        <translation>Es ist keine RTF-Datei gewählt: Das Feld &quot;RTF-Datei&quot; ist leer. Bitte die RTF-Datei wählen, die unterstrichen werden soll.</translation>
    </message>
</context>
<context>
    <name>TF_SpecialConversions</name>
    <message>
        <source>Convert Tag ORDI to MARR</source>
        <translation>Tag ORDI in MARR konvertieren</translation>
    </message>
    <message>
        <source>Converts the &apos;ORDI&apos; tags of a PRO-GEN GEDCOM file into &apos;MARR&apos; tags, each with an additional line &apos;TYPE Religious&apos;.</source>
        <translation>Konvertiert die &apos;ORDI&apos;-Tags einer PRO-GEN-GEDCOM-Datei in &apos;MARR&apos;-Tags, jeweils mit einer zusätzlichen Zeile &apos;TYPE Religious&apos;.</translation>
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
