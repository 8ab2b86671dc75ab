#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}
struct KCTexture;
class KCSoundData;

// One file of a repository, loaded on first use as raw bytes, a texture,
// sound data or an XML document. Users count their own references.
class KCResource {
public:
    enum Kind : int32_t {
        KIND_NONE = 0,
        KIND_RAW = 1,
        KIND_TEXTURE = 2,
        KIND_SOUND = 3,
        KIND_XML = 4,
    };

    explicit KCResource(std::string name = {});
    ~KCResource();
    KCResource(const KCResource&) = delete;
    KCResource& operator=(const KCResource&) = delete;

    // The file name as listed (a zip entry's stored name may hold "/").
    std::string name;
    // The repository's mount path, relative to the resources folder ("" for
    // the main repository).
    std::string repositoryPath;
    // The archive password at mount time.
    std::string password;
    // Bytes of the raw data: a folder file's length + 1 (a zero byte is
    // appended), a zip entry's length.
    uint32_t size = 0;

    // The data, by kind.
    std::vector<uint8_t> raw;
    KCTexture* texture = nullptr;
    KCSoundData* sound = nullptr;
    std::unique_ptr<pugi::xml_document> document;

    int32_t refCount = 0;
    int32_t kind = KIND_NONE;
    uint8_t loaded = 0;  // a texture, sound or document is held
    uint8_t closing = 0; // its repository is being unmounted
    // Its bytes are no picture the renderer can take: that was said once,
    // and every later use gets the default texture without reading them again.
    uint8_t undecodable = 0;

    // The value users hold for this resource (texture, sound, document or
    // raw bytes); null when it holds nothing.
    const void* handle() const;

    // Frees loaded raw bytes; the kind becomes none.
    void freeData();

    // Gives the loaded data back when nobody holds a reference. False (and
    // nothing changes) while the reference count is above 0.
    bool unload();
};
