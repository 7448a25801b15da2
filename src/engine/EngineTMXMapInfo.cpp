/*
 * Reads a tiled map from XML into plain data: map size, properties, tilesets and layers of GIDs.
 * Initialisation checks the map element first, then passes each tileset and layer to Parser, which
 * logs the reason and returns false at the first error, so that the whole map is refused. Tilesets
 * are sorted by first GID before any lookup. Afterwards a GID taken from a layer is resolved by
 * tilesetForGID and located in the tileset's image by rectForGID, both of which mask off the flip
 * flags.
 */
#include "engine/EngineTMXMapInfo.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/EngineFileUtils.h"
#include "engine/EngineLog.h"

namespace engine {

namespace {

// Upper limit for the tile width and height, of the map as well as of its tilesets.
constexpr int kMaxTileSide = 4096;

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// An absolute name replaces the folder; otherwise the folder must already end with a slash, as
// folderOf leaves it.
std::string joinPath(const std::string& folder, const std::string& name) {
    return !name.empty() && name[0] == '/' ? name : folder + name;
}

// Strict unsigned 32-bit reading of one CSV field or attribute.
bool parseU32(const char* begin, const char* end, uint32_t& out) {
    // An empty field is an error and not zero, so "1,,2" is refused as CSV data.
    if (begin == end) {
        return false;
    }
    // The wider type lets the limit be tested after each digit: v is at most 0xFFFFFFFF before the
    // multiplication, so ten times that plus nine still fits. 4294967295 is accepted, 4294967296
    // is not.
    uint64_t v = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        if (v > 0xFFFFFFFFull) {
            return false;
        }
    }
    out = static_cast<uint32_t>(v);
    return true;
}

// Maps the alphabet to 0 to 63; -1 marks a character that does not belong to it.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Base64 with whitespace anywhere and optional '=' padding; anything else is an error.
bool decodeBase64(const char* text, std::string& out) {
    out.clear();
    // Collects six bits per character, while bits counts those not yet written. In "TWFu" the
    // first two characters are 19 and 22, which gives 1238 in 12 bits; shifted right by 4 that is
    // 77, the byte 'M', and 4 bits remain. Older bits run out at the top of the unsigned value and
    // are masked off on output.
    uint32_t acc = 0;
    int bits = 0;
    int padding = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (isXmlSpace(*p)) {
            continue;
        }
        if (*p == '=') {
            ++padding;
            continue;
        }
        int v = base64Value(*p);
        // Data after a '=' is an error, so padding can stand just at the end.
        if (v < 0 || padding > 0) {
            return false;
        }
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    // A single leftover sextet cannot come from whole bytes.
    return bits < 6 && padding <= 2;
}

// Inflates zlib or gzip data into exactly `expected` bytes.
bool inflateExactly(const std::string& in, std::size_t expected, std::string& out) {
    // The buffer gets its full size at once, because inflate writes straight into it and must not
    // need more room.
    out.assign(expected, '\0');
    z_stream z;
    std::memset(&z, 0, sizeof z);
    // 15 selects the largest window, and adding 32 makes zlib detect a zlib or gzip header by
    // itself, so both compression names share this function.
    if (inflateInit2(&z, 15 + 32) != Z_OK) {
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(expected);
    // With Z_FINISH the whole stream is expected in one call. Anything but Z_STREAM_END means
    // damaged, cut off or oversized data.
    int rc = inflate(&z, Z_FINISH);
    // Short data ends the stream early; long data fills the buffer before its end.
    bool ok = rc == Z_STREAM_END && z.avail_out == 0;
    // Runs on success and failure alike, as the state set up by inflateInit2 must be freed either
    // way.
    inflateEnd(&z);
    return ok;
}

// An owner without a properties element gives a null node in pugixml, and the loop simply does not
// run. When a name occurs twice, the later value replaces the earlier one.
void readProperties(const pugi::xml_node& owner, EngineTMXProperties& out) {
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        const char* name = p.attribute("name").as_string();
        // Multi-line values are written as the element's text instead of an attribute.
        pugi::xml_attribute value = p.attribute("value");
        out[name] = value ? value.as_string() : p.text().as_string();
    }
}

// Carries the source name for log lines and the folder for relative paths through the parsing of
// tilesets and layers. A method appends to its output list as its last step, so a failed element
// leaves no half-filled entry behind.
class Parser {
  public:
    Parser(const std::string& source, std::string folder)
        : source_(source), folder_(std::move(folder)) {}

    // Returns false so that callers can log and leave in one statement.
    bool fail(const char* what) {
        engineLog("EngineTMXMapInfo: %s: %s", source_.c_str(), what);
        return false;
    }

    // The firstgid comes from the map's own node, while the remaining values come from body, which
    // is either that same node or the root of an external tileset file.
    bool tileset(const pugi::xml_node& node, std::vector<EngineTMXTilesetInfo>& out) {
        EngineTMXTilesetInfo set;
        uint32_t firstGid = 1;
        const char* first = node.attribute("firstgid").as_string("1");
        // Zero is refused because GID 0 means an empty cell, and values above the mask would
        // collide with the flip flags.
        if (!parseU32(first, first + std::strlen(first), firstGid) || firstGid == 0 ||
            firstGid > EngineTMXMapInfo::kGIDMask) {
            return fail("a tileset has a bad firstgid");
        }
        pugi::xml_node body = node;
        std::string folder = folder_;
        // Declared outside the branch because body is just a handle into this document; the
        // document must live until the last attribute has been read.
        pugi::xml_document external;
        const char* source = node.attribute("source").as_string();
        if (*source != '\0') {
            std::string path = joinPath(folder_, source);
            std::string text;
            if (!EngineFileUtils::sharedFileUtils()->getFileData(path, text) ||
                !external.load_buffer(text.data(), text.size())) {
                engineLog("EngineTMXMapInfo: %s: cannot read the tileset %s", source_.c_str(),
                          path.c_str());
                return false;
            }
            body = external.child("tileset");
            if (!body) {
                return fail("an external tileset has no <tileset>");
            }
            // Image paths in an external tileset are relative to that tileset's file, not to the
            // map.
            folder = folderOf(path);
        }
        set.firstGid = firstGid;
        set.name = body.attribute("name").as_string();
        int tw = body.attribute("tilewidth").as_int(0);
        int th = body.attribute("tileheight").as_int(0);
        // A missing attribute reads as 0 and is refused here, which keeps zero sizes out of the
        // later divisions.
        if (tw <= 0 || th <= 0 || tw > kMaxTileSide || th > kMaxTileSide) {
            return fail("a tileset has no valid tile size");
        }
        set.tileSize = EngineSize(static_cast<float>(tw), static_cast<float>(th));
        // Negative spacing or margin is treated as none.
        set.spacing = std::max(0, body.attribute("spacing").as_int(0));
        set.margin = std::max(0, body.attribute("margin").as_int(0));
        pugi::xml_node offset = body.child("tileoffset");
        set.tileOffset =
            EnginePoint(offset.attribute("x").as_float(0), offset.attribute("y").as_float(0));
        pugi::xml_node image = body.child("image");
        const char* imageSource = image.attribute("source").as_string();
        if (!image || *imageSource == '\0') {
            return fail("tilesets without one image are not supported");
        }
        set.imageSource = joinPath(folder, imageSource);
        set.imageSize = EngineSize(std::max(0.0f, image.attribute("width").as_float(0)),
                                   std::max(0.0f, image.attribute("height").as_float(0)));
        for (pugi::xml_node tile : body.children("tile")) {
            EngineTMXProperties props;
            readProperties(tile, props);
            // pugixml saturates huge ids at LLONG_MAX: compare without adding to them.
            long long id = tile.attribute("id").as_llong(-1);
            // A tile without an id reads as -1 and is passed over. The upper limit guarantees that
            // the sum below stays within the GID mask.
            if (!props.empty() && id >= 0 &&
                id <= static_cast<long long>(EngineTMXMapInfo::kGIDMask - firstGid)) {
                // Keyed by the map-wide GID and not by the local id: with firstgid 101, tile 4 is
                // stored under 105.
                set.tileProperties[static_cast<uint32_t>(firstGid + id)] = props;
            }
        }
        out.push_back(std::move(set));
        return true;
    }

    bool layer(const pugi::xml_node& node, const EngineSize& mapSize,
               std::vector<EngineTMXLayerInfo>& out) {
        EngineTMXLayerInfo layer;
        layer.name = node.attribute("name").as_string();
        // A layer that does not state its size takes the map's.
        layer.width = node.attribute("width").as_int(static_cast<int>(mapSize.width));
        layer.height = node.attribute("height").as_int(static_cast<int>(mapSize.height));
        if (layer.width <= 0 || layer.height <= 0 ||
            static_cast<long>(layer.width) * layer.height > EngineTMXMapInfo::kMaxCells) {
            return fail("a layer has no valid size");
        }
        layer.visible = node.attribute("visible").as_int(1) != 0;
        float opacity = std::min(1.0f, std::max(0.0f, node.attribute("opacity").as_float(1.0f)));
        // Adding a half rounds to the nearest step: 0.5 becomes 128. The value was clamped to 0 to
        // 1 just before, so it fits into eight bits.
        layer.opacity = static_cast<uint8_t>(opacity * 255 + 0.5f);
        layer.offset = EnginePoint(node.attribute("offsetx").as_float(0),
                                   node.attribute("offsety").as_float(0));
        readProperties(node, layer.properties);

        const std::size_t cells =
            static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
        pugi::xml_node data = node.child("data");
        if (!data) {
            return fail("a layer has no <data>");
        }
        // Chunked data has no cells directly in this element, so it is refused with its own
        // message before any decoding.
        if (data.child("chunk")) {
            return fail("infinite maps (chunked layer data) are not supported");
        }
        std::string encoding = data.attribute("encoding").as_string();
        std::string compression = data.attribute("compression").as_string();
        if (encoding == "csv") {
            if (!compression.empty()) {
                return fail("CSV layer data cannot be compressed");
            }
            if (!readCSV(data.text().as_string(), cells, layer.tiles)) {
                return fail("CSV layer data does not hold one GID per cell");
            }
        } else if (encoding == "base64") {
            std::string bytes;
            if (!decodeBase64(data.text().as_string(), bytes)) {
                return fail("layer data is not valid base64");
            }
            if (compression == "zlib" || compression == "gzip") {
                std::string raw;
                // A GID takes four bytes, so the decompressed size is known in advance.
                if (!inflateExactly(bytes, cells * 4, raw)) {
                    return fail("compressed layer data does not inflate to one GID per cell");
                }
                // After the swap, compressed and plain data go through the same size check and the
                // same conversion.
                bytes.swap(raw);
            } else if (!compression.empty()) {
                return fail("unknown layer data compression");
            }
            if (bytes.size() != cells * 4) {
                return fail("base64 layer data does not hold one GID per cell");
            }
            layer.tiles.resize(cells);
            const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
            // The bytes 01 00 00 80 become 0x80000001, so flags in the top bits are kept with the
            // GID.
            for (std::size_t i = 0; i < cells; ++i) {
                // Little-endian, whatever the machine.
                layer.tiles[i] = static_cast<uint32_t>(b[4 * i]) |
                                 static_cast<uint32_t>(b[4 * i + 1]) << 8 |
                                 static_cast<uint32_t>(b[4 * i + 2]) << 16 |
                                 static_cast<uint32_t>(b[4 * i + 3]) << 24;
            }
        } else if (encoding.empty()) {
            for (pugi::xml_node tile : data.children("tile")) {
                // Tested before the element is read, so the list cannot grow beyond the layer's
                // cells.
                if (layer.tiles.size() == cells) {
                    return fail("layer data holds more tiles than cells");
                }
                // A tile element without a gid is an empty cell.
                const char* gid = tile.attribute("gid").as_string("0");
                uint32_t value = 0;
                if (!parseU32(gid, gid + std::strlen(gid), value)) {
                    return fail("a <tile> has a bad gid");
                }
                layer.tiles.push_back(value);
            }
            if (layer.tiles.size() != cells) {
                return fail("layer data does not hold one tile per cell");
            }
        } else {
            return fail("unknown layer data encoding");
        }
        out.push_back(std::move(layer));
        return true;
    }

    // Fields are separated by a comma with optional whitespace around it. "1 2" is refused because
    // whitespace alone does not separate, whereas a comma after the last field is accepted. The
    // layer is valid just when the number of fields equals the number of cells.
    static bool readCSV(const char* text, std::size_t cells, std::vector<uint32_t>& out) {
        out.clear();
        out.reserve(cells);
        const char* p = text;
        while (true) {
            while (isXmlSpace(*p)) {
                ++p;
            }
            if (*p == '\0') {
                break;
            }
            const char* begin = p;
            while (*p != '\0' && *p != ',' && !isXmlSpace(*p)) {
                ++p;
            }
            uint32_t value = 0;
            // The count is tested first, so one field too many fails before it is stored.
            if (out.size() == cells || !parseU32(begin, p, value)) {
                return false;
            }
            out.push_back(value);
            while (isXmlSpace(*p)) {
                ++p;
            }
            if (*p == ',') {
                ++p;
            } else if (*p != '\0') {
                return false;
            }
        }
        return out.size() == cells;
    }

  private:
    // A reference, so the string given to the constructor must outlive the parser. In initWithXML
    // the parser is a local and the name a parameter, which satisfies this.
    const std::string& source_;
    std::string folder_;
};

// Tile layers of the node and of its groups, in document order.
bool collectLayers(Parser& parser, const pugi::xml_node& parent, const EngineSize& mapSize,
                   std::vector<EngineTMXLayerInfo>& out, int depth) {
    // Bounds the recursion for files with extreme nesting. The map itself is depth 0, so the 33rd
    // nested group is the first to be refused.
    if (depth > 32) {
        return parser.fail("groups nested too deep");
    }
    for (pugi::xml_node child : parent.children()) {
        if (std::strcmp(child.name(), "layer") == 0) {
            if (!parser.layer(child, mapSize, out)) {
                return false;
            }
        } else if (std::strcmp(child.name(), "group") == 0) {
            if (!collectLayers(parser, child, mapSize, out, depth + 1)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Tiles are numbered row by row from the top left of the image. With a width of 100, margin 2,
// spacing 2 and tiles of 30 by 30, (100 - 4 + 2) / 32 gives 3 columns; index 4 is then column 1,
// row 1, at (34,34). The spacing is added once because no gap follows the last column. Whether the
// rectangle lies inside the image is left to the caller.
EngineRect EngineTMXTilesetInfo::rectForGID(uint32_t gid, float imageWidth) const {
    gid &= EngineTMXMapInfo::kGIDMask;
    if (gid < firstGid || tileSize.width <= 0) {
        return EngineRect();
    }
    const uint32_t index = gid - firstGid;
    const float stride = tileSize.width + static_cast<float>(spacing);
    // The image width comes from the file and may be huge, infinite or NaN: clamp the column
    // count in floating point before it becomes an integer.
    const float fit = (imageWidth - 2.0f * static_cast<float>(margin) + spacing) / stride;
    // The negated comparison also catches NaN. At least one column is assumed, so the remainder
    // and the division below cannot divide by zero.
    const uint32_t columns = !(fit >= 1.0f)         ? 1u
                             : fit >= 4294967296.0f ? UINT32_MAX
                                                    : static_cast<uint32_t>(fit);
    const uint32_t col = index % columns;
    const uint32_t row = index / columns;
    return EngineRect(static_cast<float>(margin) + static_cast<float>(col) * stride,
                      static_cast<float>(margin) +
                          static_cast<float>(row) * (tileSize.height + static_cast<float>(spacing)),
                      tileSize.width, tileSize.height);
}

uint32_t EngineTMXLayerInfo::gidAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    // Cells are stored row by row: with a width of 10, cell (3,2) is element 23.
    std::size_t i =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    // Guards against a tile list shorter than width times height, which a description filled in
    // elsewhere could have.
    return i < tiles.size() ? tiles[i] : 0;
}

EngineTMXMapInfo* EngineTMXMapInfo::create(const std::string& tmxFile) {
    auto* info = new EngineTMXMapInfo();
    return autoreleasedOrNull(info, info->initWithTMXFile(tmxFile));
}

EngineTMXMapInfo* EngineTMXMapInfo::createWithXML(const std::string& xml,
                                                  const std::string& folder) {
    auto* info = new EngineTMXMapInfo();
    return autoreleasedOrNull(info, info->initWithXML(xml, folder, "<xml>"));
}

bool EngineTMXMapInfo::initWithTMXFile(const std::string& tmxFile) {
    EngineFileUtils* files = EngineFileUtils::sharedFileUtils();
    // The full path is used from here on, so that its folder can serve as the base for tilesets
    // and images.
    std::string full = files->fullPathFromRelativePath(tmxFile);
    std::string text;
    if (!files->getFileData(full, text)) {
        engineLog("EngineTMXMapInfo: %s: cannot read the map", tmxFile.c_str());
        return false;
    }
    tmxFile_ = full;
    return initWithXML(text, folderOf(full), full);
}

bool EngineTMXMapInfo::initWithXML(const std::string& xml, const std::string& folder,
                                   const std::string& sourceName) {
    Parser parser(sourceName, folder);
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        engineLog("EngineTMXMapInfo: %s: not well-formed XML: %s", sourceName.c_str(),
                  parsed.description());
        return false;
    }
    pugi::xml_node map = doc.child("map");
    if (!map) {
        return parser.fail("no <map>");
    }
    // A map without the attribute counts as orthogonal.
    std::string orientation = map.attribute("orientation").as_string("orthogonal");
    if (orientation == "orthogonal") {
        orientation_ = kOrientationOrthogonal;
    } else if (orientation == "isometric") {
        orientation_ = kOrientationIsometric;
    } else {
        return parser.fail("only orthogonal and isometric maps are supported");
    }
    if (map.attribute("infinite").as_int(0) != 0) {
        return parser.fail("infinite maps are not supported");
    }
    int w = map.attribute("width").as_int(0);
    int h = map.attribute("height").as_int(0);
    int tw = map.attribute("tilewidth").as_int(0);
    int th = map.attribute("tileheight").as_int(0);
    if (w <= 0 || h <= 0 || static_cast<long>(w) * h > kMaxCells) {
        return parser.fail("the map has no valid size");
    }
    if (tw <= 0 || th <= 0 || tw > kMaxTileSide || th > kMaxTileSide) {
        return parser.fail("the map has no valid tile size");
    }
    mapSize_ = EngineSize(static_cast<float>(w), static_cast<float>(h));
    tileSize_ = EngineSize(static_cast<float>(tw), static_cast<float>(th));
    readProperties(map, properties_);
    for (pugi::xml_node node : map.children("tileset")) {
        if (!parser.tileset(node, tilesets_)) {
            return false;
        }
    }
    // tilesetForGID relies on this order. The sort is stable, so of two tilesets with the same
    // first GID the one later in the file stays behind the other and is the one found.
    std::stable_sort(tilesets_.begin(), tilesets_.end(),
                     [](const EngineTMXTilesetInfo& a, const EngineTMXTilesetInfo& b) {
                         return a.firstGid < b.firstGid;
                     });
    return collectLayers(parser, map, mapSize_, layers_, 0);
}

// The last tileset that starts at or below the GID wins: with first GIDs 1 and 101, GID 100
// belongs to the first and 150 to the second. There is no upper limit, so a number past the last
// tile still yields the last tileset, and its rectangle has to be checked against the image.
const EngineTMXTilesetInfo* EngineTMXMapInfo::tilesetForGID(uint32_t gid) const {
    gid &= kGIDMask;
    const EngineTMXTilesetInfo* found = nullptr;
    for (const EngineTMXTilesetInfo& set : tilesets_) {
        if (set.firstGid <= gid) {
            found = &set;
        }
    }
    // Tested after masking, so a cell that holds flip flags but no tile is empty too.
    return gid == 0 ? nullptr : found;
}

}  // namespace engine
