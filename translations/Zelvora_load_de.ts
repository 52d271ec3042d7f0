<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>TF_Load</name>
    <message>
        <source>Load GEDCOM</source>
        <translation>GEDCOM laden</translation>
    </message>
    <message>
        <source>Step 1 - Choose options</source>
        <translation>Schritt 1 - Optionen wählen</translation>
    </message>
    <message>
        <source>Only load places (Step 4)</source>
        <translation>Nur Orte laden (Schritt 4)</translation>
    </message>
    <message>
        <source>Disable showing of occurring individuals</source>
        <translation>Anzeige der vorkommenden Personen abschalten</translation>
    </message>
    <message>
        <source>(Use this option with big GEDCOM files)</source>
        <translation>(Diese Option bei großen GEDCOM-Dateien verwenden)</translation>
    </message>
    <message>
        <source>Start Loading and Processing</source>
        <translation>Laden und Verarbeiten starten</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Start-time:</source>
        <translation>Startzeit:</translation>
    </message>
    <message>
        <source>Rows in file:</source>
        <translation>Zeilen in der Datei:</translation>
    </message>
    <message>
        <source>Processed rows:</source>
        <translation>Verarbeitete Zeilen:</translation>
    </message>
    <message>
        <source>Individuals (INDI records):</source>
        <translation>Personen (INDI-Datensätze):</translation>
    </message>
    <message>
        <source>Place entries (PLAC lines):</source>
        <translation>Ortsangaben (PLAC-Zeilen):</translation>
    </message>
    <message>
        <source>Places without coordinates:</source>
        <translation>Orte ohne Koordinaten:</translation>
    </message>
    <message>
        <source>Places with coordinates:</source>
        <translation>Orte mit Koordinaten:</translation>
    </message>
    <message>
        <source>End-time:</source>
        <translation>Endzeit:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Dauer:</translation>
    </message>
    <message>
        <source>Step 2 - Load GEDCOM</source>
        <translation>Schritt 2 - GEDCOM laden</translation>
    </message>
    <message>
        <source>Step 3 - Process data</source>
        <translation>Schritt 3 - Daten verarbeiten</translation>
    </message>
    <message>
        <source>Step 4 - Generate lists</source>
        <translation>Schritt 4 - Listen erzeugen</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>übersprungen</translation>
    </message>
</context>
<context>
    <name>Routinen_GEDCOMU</name>
    <message>
        <source>File not exists! ABORTED!</source>
        <translation>Datei existiert nicht! ABGEBROCHEN!</translation>
    </message>
    <message>
        <source>Error in row: </source>
        <translation>Fehler in Zeile: </translation>
    </message>
    <message>
        <source>Error in line: </source>
        <translation>Fehler in Zeile: </translation>
    </message>
    <message>
        <source>Data: </source>
        <translation>Daten: </translation>
    </message>
    <message numerus="yes">
        <source>... and %Ln more line(s)</source>
        <translation>
            <numerusform>... und %Ln weitere Zeile</numerusform>
            <numerusform>... und %Ln weitere Zeilen</numerusform>
        </translation>
    </message>
    <message>
        <source>the place text is too long for the place table</source>
        <translation>der Ortsname ist zu lang für die Ortstabelle</translation>
    </message>
    <message numerus="yes">
        <source>%Ln line(s) could not be processed and were skipped:</source>
        <translation>
            <numerusform>%Ln Zeile konnte nicht verarbeitet werden und wurde übersprungen:</numerusform>
            <numerusform>%Ln Zeilen konnten nicht verarbeitet werden und wurden übersprungen:</numerusform>
        </translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be loaded: %2. Nothing was loaded.</source>
        <translation>Die Datei &quot;%1&quot; kann nicht geladen werden: %2. Es wurde nichts geladen.</translation>
    </message>
    <message>
        <source>it holds binary data, not text</source>
        <translation>Sie enthält Binärdaten, keinen Text</translation>
    </message>
    <message>
        <source>it is UTF-16 text; GEDCOM files are read as 8-bit text (ANSI or UTF-8)</source>
        <translation>Sie ist UTF-16-Text; GEDCOM-Dateien werden als 8-Bit-Text (ANSI oder UTF-8) gelesen</translation>
    </message>
    <message>
        <source>its first line is no GEDCOM line: %1</source>
        <translation>Ihre erste Zeile ist keine GEDCOM-Zeile: %1</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be converted: %2. Nothing was written.</source>
        <translation>Die Datei &quot;%1&quot; kann nicht konvertiert werden: %2. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>the line holds a NUL byte</source>
        <translation>die Zeile enthält ein NUL-Byte</translation>
    </message>
</context>
<context>
    <name>Routinen_Place_TreesU</name>
    <message>
        <source>Places without coordinates</source>
        <translation>Orte ohne Koordinaten</translation>
    </message>
    <message>
        <source>Places with coordinates</source>
        <translation>Orte mit Koordinaten</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Edit and Search</source>
        <translation>Bearbeiten und suchen</translation>
    </message>
    <message>
        <source>Show occurring individuals</source>
        <translation>Vorkommende Personen anzeigen</translation>
    </message>
    <message>
        <source>Delete coordinates</source>
        <translation>Koordinaten löschen</translation>
    </message>
    <message>
        <source>Show all in Google Maps</source>
        <translation>Alle in Google Maps anzeigen</translation>
    </message>
    <message>
        <source>Save places to TNG via SQL</source>
        <translation>Orte per SQL in TNG speichern</translation>
    </message>
</context>
</TS>
