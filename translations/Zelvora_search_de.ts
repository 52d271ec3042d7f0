<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>TF_Main</name>
    <message>
        <source>Cancel search</source>
        <translation>Suche abbrechen</translation>
    </message>
    <message>
        <source>Cancelling the search ...</source>
        <translation>Die Suche wird abgebrochen ...</translation>
    </message>
    <message>
        <source>The search was cancelled.</source>
        <translation>Die Suche wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Searching &quot;%1&quot; in %2 ...</source>
        <translation>Suche nach &quot;%1&quot; in %2 ...</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>Single search:</source>
        <translation>Einzelsuche:</translation>
    </message>
    <message>
        <source>Search</source>
        <comment>button</comment>
        <translation>Suchen</translation>
    </message>
    <message>
        <source> - Options</source>
        <translation> - Optionen</translation>
    </message>
    <message>
        <source>GOV - Options</source>
        <translation>GOV - Optionen</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>Zuordnen</translation>
    </message>
    <message>
        <source>Databases</source>
        <translation>Datenbanken</translation>
    </message>
    <message>
        <source>GOV - genealogical gazetteer</source>
        <translation>GOV - Genealogisches Ortsverzeichnis</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Proxy Authentication</source>
        <translation>Proxy-Authentifizierung</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Trim search value before searching:</source>
        <translation>Suchwert vor der Suche kürzen:</translation>
    </message>
    <message>
        <source>Use this char(s), get left string up to this char(s)</source>
        <translation>Suchwert links bis vor diese(s) Zeichen abschneiden</translation>
    </message>
    <message>
        <source>Char(s):</source>
        <translation>Zeichen:</translation>
    </message>
    <message>
        <source>Delete leading commas</source>
        <translation>Führende Kommas entfernen</translation>
    </message>
    <message>
        <source>Do the following replacements before searching:</source>
        <translation>Vor der Suche folgende Ersetzungen durchführen:</translation>
    </message>
    <message>
        <source>Use: oldValue=newValue</source>
        <translation>Format: alterWert=neuerWert</translation>
    </message>
    <message>
        <source>e.q.: ;=,</source>
        <translation>z. B.: ;=,</translation>
    </message>
    <message>
        <source>Google Earth</source>
        <translation>Google Earth</translation>
    </message>
    <message>
        <source>Style administration</source>
        <translation>Stilverwaltung</translation>
    </message>
    <message>
        <source>Edit Search Value</source>
        <translation>Suchwert bearbeiten</translation>
    </message>
    <message>
        <source>New Search Value:</source>
        <translation>Neuer Suchwert:</translation>
    </message>
    <message>
        <source>CC-First adm. division</source>
        <translation>LK-Erste Verwaltungsebene</translation>
    </message>
    <message>
        <source>type of object</source>
        <translation>Objekttyp</translation>
    </message>
    <message>
        <source>The search in %1 failed:
%2</source>
        <translation>Die Suche in %1 ist fehlgeschlagen:
%2</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Please insert a search value before!</source>
        <translation>Bitte zuerst einen Suchwert eingeben!</translation>
    </message>
    <message>
        <source>the service sent an empty answer</source>
        <translation>Der Dienst hat eine leere Antwort gesendet</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>nicht verfügbar</translation>
    </message>
    <message>
        <source>The search in %1 is not available: the program started without it.

%2</source>
        <translation>Die Suche in %1 ist nicht verfügbar: Das Programm wurde ohne sie gestartet.

%2</translation>
    </message>
    <message numerus="yes">
        <source>%Ln result(s) in the answer from %1 are faulty:</source>
        <translation>
            <numerusform>%Ln Ergebnis in der Antwort von %1 ist fehlerhaft:</numerusform>
            <numerusform>%Ln Ergebnisse in der Antwort von %1 sind fehlerhaft:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>... and %Ln more result(s)</source>
        <translation>
            <numerusform>... und %Ln weiteres Ergebnis</numerusform>
            <numerusform>... und %Ln weitere Ergebnisse</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PlaceSearch</name>
    <message>
        <source>the service sent a web page in place of its answer</source>
        <translation>der Dienst hat eine Webseite statt seiner Antwort gesendet</translation>
    </message>
    <message>
        <source>page title: %1</source>
        <translation>Titel der Seite: %1</translation>
    </message>
    <message>
        <source>the answer is not XML</source>
        <translation>die Antwort ist kein XML</translation>
    </message>
    <message>
        <source>it begins with: %1</source>
        <translation>sie beginnt mit: %1</translation>
    </message>
    <message>
        <source>the service sent an empty answer</source>
        <translation>der Dienst hat eine leere Antwort gesendet</translation>
    </message>
    <message>
        <source>the answer is not a list of places</source>
        <translation>die Antwort ist keine Liste von Orten</translation>
    </message>
    <message>
        <source>the answer cannot be read</source>
        <translation>die Antwort kann nicht gelesen werden</translation>
    </message>
</context>
</TS>
