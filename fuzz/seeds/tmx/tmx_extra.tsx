<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.2" name="extra" tilewidth="8" tileheight="8" tilecount="4" columns="2">
 <tileoffset x="1" y="2"/>
 <image source="tmx_tiles.png" width="16" height="16"/>
</tileset>
