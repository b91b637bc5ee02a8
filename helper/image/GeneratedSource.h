#pragma once
// Writing the C++ sources that the build steps in this folder generate.

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string_view>

namespace tarnwick::GeneratedSource {

// `bytes` as the elements of an unsigned char array's initializer.
inline void writeBytes(std::ostream& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out << "\n   ";
    out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
  }
}

// Writes `output` with `body`, under another name until it is complete, so
// that an interrupted build never leaves a source that passes for finished.
inline void write(const std::filesystem::path& output, const std::function<void(std::ostream&)>& body) {
  const std::filesystem::path partial = std::filesystem::path(output) += ".partial";
  {
    std::ofstream out(partial, std::ios::binary);
    body(out);
    if (!out) throw std::runtime_error("could not write " + partial.string());
  }
  std::filesystem::rename(partial, output);
}

}  // namespace tarnwick::GeneratedSource
