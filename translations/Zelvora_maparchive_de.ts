<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Routinen_Maps_ArchivesU</name>
    <message>
        <source>These map-archive files could not be read and were left out:</source>
        <translation>Diese Kartenarchiv-Dateien konnten nicht gelesen werden und wurden ausgelassen:</translation>
    </message>
</context>
</TS>
