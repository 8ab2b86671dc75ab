#pragma once
#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// Encodes mono samples (-1..1) as Ogg Vorbis. Throws on failure.
void writeOgg(const std::string& path, const std::vector<float>& samples);

// Writes every game sound and the menu music into `folder`; returns the
// file names written.
std::vector<std::string> makeSounds(const std::string& folder);

} // namespace assetgen
