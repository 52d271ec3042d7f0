<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>TF_Main</name>
    <message>
        <source>Google Maps</source>
        <translation>Google Maps</translation>
    </message>
</context>
<context>
    <name>Routinen_GoogleEarthU</name>
    <message>
        <source>&quot;%1&quot; is not a valid floating point value.</source>
        <translation>&quot;%1&quot; ist kein gültiger Gleitkommawert.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The Google Earth file was written to:
%1

No program was found to open it. Please install a program for KML files (e.g. Google Earth) or open the file yourself.</source>
        <translation>Die Google-Earth-Datei wurde geschrieben nach:
%1

Es wurde kein Programm gefunden, das sie öffnet. Bitte ein Programm für KML-Dateien (z. B. Google Earth) installieren oder die Datei selbst öffnen.</translation>
    </message>
    <message>
        <source>Places</source>
        <translation>Orte</translation>
    </message>
</context>
<context>
    <name>Routinen_GoogleMapsU</name>
    <message>
        <source>Loading the map ...</source>
        <translation>Die Karte wird geladen ...</translation>
    </message>
    <message>
        <source>The map service is not available.</source>
        <translation>Der Kartendienst ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>%1 (latitude &quot;%2&quot;, longitude &quot;%3&quot;)</source>
        <translation>%1 (Breite &quot;%2&quot;, Länge &quot;%3&quot;)</translation>
    </message>
    <message>
        <source>Left off the map, since their coordinates are not valid (no number, or beyond the range of latitude or longitude):</source>
        <translation>Nicht auf der Karte gezeigt, da ihre Koordinaten ungültig sind (keine Zahl oder außerhalb des Bereichs von Breite oder Länge):</translation>
    </message>
</context>
</TS>
