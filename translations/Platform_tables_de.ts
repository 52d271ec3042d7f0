<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>TableStorage</name>
    <message>
        <source>the file is larger than a table file can be</source>
        <translation>Die Datei ist größer, als eine Tabellendatei sein darf</translation>
    </message>
    <message>
        <source>the description of its columns at the beginning of the file is missing or damaged</source>
        <translation>Die Beschreibung ihrer Spalten am Anfang der Datei fehlt oder ist beschädigt</translation>
    </message>
    <message>
        <source>a record holds a value that does not fit its column</source>
        <translation>Ein Datensatz enthält einen Wert, der nicht zu seiner Spalte passt</translation>
    </message>
    <message>
        <source>the file cannot be read: %1</source>
        <translation>Die Datei kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>its content is not a table</source>
        <translation>Ihr Inhalt ist keine Tabelle</translation>
    </message>
    <message>
        <source>The table file &quot;%1&quot; could not be read: %2.

The damaged file was kept as &quot;%3&quot;. The program starts with an empty table in its place.</source>
        <translation>Die Tabellendatei &quot;%1&quot; konnte nicht gelesen werden: %2.

Die beschädigte Datei wurde als &quot;%3&quot; aufbewahrt. Das Programm startet an ihrer Stelle mit einer leeren Tabelle.</translation>
    </message>
    <message>
        <source>the program may not write in this folder</source>
        <translation>Das Programm darf in diesem Ordner nicht schreiben</translation>
    </message>
    <message>
        <source>the folder lies on a read-only file system</source>
        <translation>Der Ordner liegt auf einem schreibgeschützten Dateisystem</translation>
    </message>
    <message>
        <source>there is no space left for it</source>
        <translation>Es ist kein Platz mehr dafür frei</translation>
    </message>
    <message>
        <source>a file of that name stands in the way of a folder</source>
        <translation>Eine Datei gleichen Namens steht einem Ordner im Weg</translation>
    </message>
    <message>
        <source>The data folder &quot;%1&quot; cannot be created in the folder &quot;%2&quot;: %3.

Get write permission for that folder, or create the data folder yourself; then start the program again.</source>
        <translation>Der Datenordner &quot;%1&quot; kann im Ordner &quot;%2&quot; nicht angelegt werden: %3.

Verschaffen Sie sich Schreibrechte für diesen Ordner oder legen Sie den Datenordner selbst an; starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <source>no free name was found for it</source>
        <translation>Es wurde kein freier Name für sie gefunden</translation>
    </message>
    <message>
        <source>The table file &quot;%1&quot; is damaged and cannot be read: %2.

The damaged file cannot be kept aside in the folder &quot;%3&quot;: %4. The program therefore cannot start with an empty table in its place.

Get write permission for this folder, or move the damaged file out of it yourself (or repair it); then start the program again.</source>
        <translation>Die Tabellendatei &quot;%1&quot; ist beschädigt und kann nicht gelesen werden: %2.

Die beschädigte Datei kann im Ordner &quot;%3&quot; nicht aufbewahrt werden: %4. Deshalb kann das Programm nicht mit einer leeren Tabelle an ihrer Stelle starten.

Verschaffen Sie sich Schreibrechte für diesen Ordner oder verschieben Sie die beschädigte Datei selbst aus ihm heraus (oder reparieren Sie sie); starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <source>The data folder &quot;%1&quot; cannot be written: %2.

Get write permission for this folder; then start the program again.</source>
        <translation>In den Datenordner &quot;%1&quot; kann nicht geschrieben werden: %2.

Verschaffen Sie sich Schreibrechte für diesen Ordner; starten Sie das Programm dann erneut.</translation>
    </message>
</context>
<context>
    <name>Numbers</name>
    <message>
        <source>'%1' is not a valid floating point value</source>
        <translation>'%1' ist keine gültige Gleitkommazahl</translation>
    </message>
</context>
</TS>
