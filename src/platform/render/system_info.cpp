/*
 * Reports facts about the machine from Linux system files, POSIX calls and OpenGL. A numeric query
 * whose source cannot be read gives 0, except the processor count, which is at least 1, and the
 * processor and graphics texts come back empty. SupportsRenderTextureFormat may open the display
 * to get its answer, while the graphics texts are read only if it is already open.
 */
#include "platform/render/system_info.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <thread>

#include "platform/core/numbers.h"
#include "platform/render/display.h"
#include "platform/render/gl.h"

namespace platform {

bool SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat format) {
  if (format == RenderTextureFormat::kARGB32) return true;
  // The OpenGL queries below need a current context, so the display is opened first. The answer is
  // then worked out once and kept for the process.
  Display::Open();
  static const bool kHalfFloat = [] {
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major > 3 || (major == 3 && minor >= 2)) return true;  // floating-point colour targets are core there
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
      const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
      if (!name) continue;
      const std::string_view n(name);
      // Whole names are compared, so a longer extension name that merely contains one of these
      // does not count.
      if (n == "GL_EXT_color_buffer_half_float" || n == "GL_EXT_color_buffer_float") return true;
    }
    return false;
  }();
  return kHalfFloat;
}

namespace {

// The value of the first "key : value" line of /proc/cpuinfo whose key is `key`.
std::string CpuInfoValue(std::string_view key) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    // A view into line, good only until the next getline; the value is therefore copied into a
    // string on return.
    std::string_view name(line.data(), colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (name != key) continue;
    std::string_view value(line);
    value.remove_prefix(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    return std::string(value);
  }
  return {};
}

std::string GlText(GLenum name) {
  if (!Display::IsOpen()) return {};
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? std::string(text) : std::string();
}

}  // namespace

// hardware_concurrency may return 0 when the count is unknown.
int SystemInfo::ProcessorCount() { return int(std::max(1u, std::thread::hardware_concurrency())); }

int SystemInfo::ProcessorFrequency() {
  std::ifstream in("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  long long kiloHertz = 0;
  // The file gives kilohertz: 3600000 becomes 3600 MHz.
  if (in >> kiloHertz && kiloHertz > 0) return int(kiloHertz / 1000);
  const std::string mhz = CpuInfoValue("cpu MHz");
  const auto value = ParseDouble(mhz);
  return value && *value > 0 ? int(*value) : 0;
}

std::string SystemInfo::ProcessorType() {
  std::string model = CpuInfoValue("model name");
  // Some ARM kernels list no model name but have a Hardware line.
  if (model.empty()) model = CpuInfoValue("Hardware");
  return model;
}

std::string SystemInfo::GraphicsDeviceVendor() { return GlText(GL_VENDOR); }
std::string SystemInfo::GraphicsDeviceName() { return GlText(GL_RENDERER); }

int SystemInfo::SystemMemorySize() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened before multiplying, as a 32-bit long would overflow: 1048576 pages of 4096 bytes are
  // 4294967296 bytes, which gives 4096.
  return int((static_cast<long long>(pages) * pageSize) / (1024 * 1024));
}

namespace {
// 64-bit FNV-1a with a seed; used only to derive a stable identifier, never for security.
std::uint64_t Fnv(std::string_view text, std::uint64_t seed) {
  // The seed changes the starting state, so one text gives unrelated-looking values under two
  // seeds.
  std::uint64_t hash = 14695981039346656037ull ^ seed;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string MachineId() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(file);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  char host[256] = {};
  // The last byte is held back and stays zero, so the name ends properly even if it was cut short.
  gethostname(host, sizeof host - 1);
  return host;
}
}  // namespace

std::string SystemInfo::DeviceUniqueIdentifier() {
  // The user id is part of the source, so two users of one machine get different identifiers.
  const std::string source = MachineId() + "/" + std::to_string(getuid());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (std::uint64_t part : {Fnv(source, 0x9e3779b97f4a7c15ull), Fnv(source, 0xc2b2ae3d27d4eb4full)}) {
    // Takes four bits at a time from the top, leading zeros included, so each part gives 16 digits
    // and the identifier has 32.
    for (int shift = 60; shift >= 0; shift -= 4) id += kHex[(part >> shift) & 15];
  }
  return id;
}

}  // namespace platform
