<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Russian is the windows' own language: this translation changes no text. It
     is there so that a user whose languages put Russian before English keeps
     Russian. -->
<TS version="2.1" language="ru_RU" sourcelanguage="ru_RU">
</TS>
