<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>TableStorage</name>
    <message>
        <source>the file is larger than a table file can be</source>
        <translation>die Datei ist größer, als eine Tabellendatei sein darf</translation>
    </message>
    <message>
        <source>the description of its columns at the beginning of the file is missing or damaged</source>
        <translation>die Beschreibung ihrer Spalten am Anfang der Datei fehlt oder ist beschädigt</translation>
    </message>
    <message>
        <source>a record holds a value that does not fit its column</source>
        <translation>ein Datensatz enthält einen Wert, der nicht zu seiner Spalte passt</translation>
    </message>
    <message>
        <source>the file cannot be read: %1</source>
        <translation>die Datei kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>its content is not a table</source>
        <translation>ihr Inhalt ist keine Tabelle</translation>
    </message>
    <message>
        <source>The table file &quot;%1&quot; could not be read: %2.

The damaged file was kept as &quot;%3&quot;. The program starts with an empty table in its place.</source>
        <translation>Die Tabellendatei &quot;%1&quot; konnte nicht gelesen werden: %2.

Die beschädigte Datei wurde als &quot;%3&quot; aufbewahrt. Das Programm startet an ihrer Stelle mit einer leeren Tabelle.</translation>
    </message>
</context>
</TS>
