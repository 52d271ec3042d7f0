<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>TF_Main</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>Manual (F1)</source>
        <translation>Handbuch (F1)</translation>
    </message>
    <message>
        <source>Manual online</source>
        <translation>Handbuch online</translation>
    </message>
    <message>
        <source>Check update</source>
        <translation>Auf Update prüfen</translation>
    </message>
    <message>
        <source>Check update on start</source>
        <translation>Beim Start auf Update prüfen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>GEDCOM 5.5 file:</source>
        <translation>GEDCOM 5.5 Datei:</translation>
    </message>
    <message>
        <source>Destination file:</source>
        <translation>Zieldatei:</translation>
    </message>
    <message>
        <source>GEDCOM files (*.ged);;All files (*)</source>
        <translation>GEDCOM-Dateien (*.ged);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>GEDCOM 5.5 file</source>
        <translation>GEDCOM 5.5 Datei</translation>
    </message>
    <message>
        <source>Destination file</source>
        <translation>Zieldatei</translation>
    </message>
    <message>
        <source>GEDCOM Destination format:</source>
        <translation>GEDCOM Zielformat:</translation>
    </message>
    <message>
        <source>5.5 EL (Extended Locations)</source>
        <translation>5.5 EL (Erweiterte Ortsangaben)</translation>
    </message>
    <message>
        <source>5.5.1 (PLAC)</source>
        <translation>5.5.1 (PLAC)</translation>
    </message>
    <message>
        <source>5.5 with _PLAC_DEFN (e.g. Legacy)</source>
        <translation>5.5 mit _PLAC_DEFN (z.B. Legacy)</translation>
    </message>
    <message>
        <source>5.5 with TNG-Tags</source>
        <translation>5.5 mit TNG-Tags</translation>
    </message>
    <message>
        <source>Place search</source>
        <translation>Ortssuche</translation>
    </message>
    <message>
        <source>TNG (The Next Generation of Genealogy Sitebuilding)</source>
        <translation>TNG (The Next Generation of Genealogy Sitebuilding)</translation>
    </message>
    <message>
        <source>Special conversions</source>
        <translation>Spezielle Konvertierungen</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Konvertieren</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>5.5 To Format</source>
        <translation>5.5 nach Format</translation>
    </message>
    <message>
        <source>Format To TNG</source>
        <translation>Format nach TNG</translation>
    </message>
    <message>
        <source>Places - local file</source>
        <translation>Orte - lokale Datei</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>SQL</source>
        <translation>SQL</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>TNG-Places via SQL</source>
        <translation>TNG-Orte per SQL</translation>
    </message>
    <message>
        <source>Places without coordinates</source>
        <translation>Orte ohne Koordinaten</translation>
    </message>
    <message>
        <source>Places with coordinates</source>
        <translation>Orte mit Koordinaten</translation>
    </message>
    <message>
        <source>Searchresults</source>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>Google Maps View</source>
        <translation>Google Maps Ansicht</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Fl.</source>
        <translation>Fl.</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>An operation is still running: Zelvora is waiting for a server.

Cancel the operation and close Zelvora now, or close Zelvora as soon as the operation has ended?</source>
        <translation>Ein Vorgang läuft noch: Zelvora wartet auf einen Server.

Den Vorgang abbrechen und Zelvora jetzt schließen, oder Zelvora schließen, sobald der Vorgang beendet ist?</translation>
    </message>
    <message>
        <source>Cancel and close</source>
        <translation>Abbrechen und schließen</translation>
    </message>
    <message>
        <source>Close when ended</source>
        <translation>Nach dem Ende schließen</translation>
    </message>
    <message>
        <source>Keep open</source>
        <translation>Geöffnet lassen</translation>
    </message>
    <message>
        <source>Close Zelvora</source>
        <translation>Zelvora schließen</translation>
    </message>
</context>
<context>
    <name>zel::FileNameEdit</name>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Choose a file</source>
        <translation>Datei auswählen</translation>
    </message>
</context>
<context>
    <name>zel::Guard</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation>Ein unbekannter Fehler ist aufgetreten.</translation>
    </message>
</context>
<context>
    <name>TableStorage</name>
    <message>
        <source>The table file &quot;%1&quot; could not be read: %2.</source>
        <translation>Die Tabellendatei &quot;%1&quot; konnte nicht gelesen werden: %2.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>The program starts without the search in GOV:

%1</source>
        <translation>Das Programm startet ohne die Suche im GOV:

%1</translation>
    </message>
</context>
</TS>
