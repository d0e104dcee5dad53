#include "platform/db/composed_cache.h"

#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <pg_query.h>
#include <sys/stat.h>
#include <unicode/utypes.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string_view>

#include "platform/rtl/fd.h"
#include "platform/rtl/sysutils.h"

namespace db::ora {

namespace {

constexpr char kMagic[4] = {'Q', 'C', 'R', '1'};
constexpr size_t kHeader = sizeof kMagic + 4 + 8;  // magic, payload's size, its checksum
// A file of another build not used for this long is removed when a new one
// is begun.
constexpr time_t kStale = 30 * 24 * 3600;

uint64_t Checksum(const char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  return h;
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void PutText(std::string& out, const std::string& s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out += s;
}

uint64_t GetLe(const char* p, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// A record's payload read field by field; any field past its end fails the
// whole record.
struct Reader {
  const char* p;
  const char* end;
  bool ok = true;
  uint32_t U32() {
    if (end - p < 4) {
      ok = false;
      return 0;
    }
    const uint32_t v = static_cast<uint32_t>(GetLe(p, 4));
    p += 4;
    return v;
  }
  bool Flag() {
    if (p >= end) {
      ok = false;
      return false;
    }
    return *p++ != 0;
  }
  std::string Text() {
    const uint32_t n = U32();
    if (!ok || static_cast<size_t>(end - p) < n) {
      ok = false;
      return {};
    }
    std::string s(p, n);
    p += n;
    return s;
  }
  // A count of items each at least `least` bytes long.
  uint32_t Count(size_t least) {
    const uint32_t n = U32();
    if (ok && n > static_cast<size_t>(end - p) / least) ok = false;
    return ok ? n : 0;
  }
};

// The bytes in hexadecimal, as a build id is written.
std::string Hex(const unsigned char* p, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kHex[p[i] >> 4];
    out += kHex[p[i] & 15];
  }
  return out;
}

// The build id of the module that holds `address`; empty when it has none.
std::string ModuleBuildId(const void* address) {
  struct Ask {
    uintptr_t address;
    std::string id;
    bool found = false;
  } ask{reinterpret_cast<uintptr_t>(address), {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        Ask& a = *static_cast<Ask*>(data);
        bool holds = false;
        for (int i = 0; i < info->dlpi_phnum && !holds; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
          holds = ph.p_type == PT_LOAD && a.address >= start && a.address < start + ph.p_memsz;
        }
        if (!holds) return 0;
        a.found = true;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_NOTE) continue;
          const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
          const char* end = p + ph.p_memsz;
          while (end - p >= static_cast<ptrdiff_t>(sizeof(ElfW(Nhdr)))) {
            const auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const size_t name = (n->n_namesz + 3) & ~size_t{3};
            const size_t desc = (n->n_descsz + 3) & ~size_t{3};
            const char* at = p + sizeof(ElfW(Nhdr));
            if (static_cast<size_t>(end - at) < name + desc) break;
            if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && std::memcmp(at, "GNU", 4) == 0) {
              a.id = Hex(reinterpret_cast<const unsigned char*>(at + name), n->n_descsz);
              return 1;
            }
            p = at + name + desc;
          }
        }
        return 1;
      },
      &ask);
  return ask.id;
}

// The user's cache folder for the program: $XDG_CACHE_HOME/quelm, else
// ~/.cache/quelm (a relative XDG_CACHE_HOME is not taken, as the standard
// says).
std::string UserFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = std::string(home) + "/.cache";
  }
  return base + "/quelm";
}

// Whether an opened file or folder is the user's and no one else may write it.
bool Own(const struct stat& st) { return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

}  // namespace

std::string ComposedCache::BuildId() {
  std::string out;
  std::set<std::string> seen;
  for (const void* a :
       {reinterpret_cast<const void*>(&BuildId), reinterpret_cast<const void*>(&pg_query_parse_protobuf),
        reinterpret_cast<const void*>(&pg_query_deparse_protobuf), reinterpret_cast<const void*>(&u_errorName)}) {
    std::string id = ModuleBuildId(a);
    if (id.empty()) return {};
    if (seen.insert(id).second) out += id;
  }
  // the ids in one name of a file: a checksum of them
  const uint64_t h = Checksum(out.data(), out.size());
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(h >> (8 * (7 - i)));
  return Hex(bytes, sizeof bytes);
}

ComposedCache* ComposedCache::Process() {
  static ComposedCache* const cache = [] {
    const std::string folder = UserFolder();
    const std::string build = BuildId();
    if (folder.empty() || build.empty()) return static_cast<ComposedCache*>(nullptr);
    // kept for the process's life: sessions end in static destructors
    return new ComposedCache(folder, build);
  }();
  return cache;
}

ComposedCache::ComposedCache(const std::string& folder, const std::string& build) {
  if (folder.empty() || build.empty() || folder[0] != '/') return;
  // the folder made for the user alone where it is not there; its parent
  // too (~/.cache), as the standard's first use of it would
  const size_t slash = folder.find_last_of('/');
  if (slash > 0) ::mkdir(folder.substr(0, slash).c_str(), 0700);
  ::mkdir(folder.c_str(), 0700);
  rtl::TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (dir.Get() < 0 || ::fstat(dir.Get(), &st) != 0 || !S_ISDIR(st.st_mode) || !Own(st)) return;
  dir_.Reset(dir.Release());
  name_ = "composed-" + build + ".bin";
  Load();
}

// The file, opened with `flags`, when it is a plain file of the user's that
// no one else may write; -1 otherwise.
int ComposedCache::OpenFile(int flags) const {
  rtl::TFd fd(::openat(dir_.Get(), name_.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
  struct stat st {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || !Own(st)) return -1;
  return fd.Release();
}

void ComposedCache::Load() {
  const rtl::TFd fd(OpenFile(O_RDONLY));
  if (fd.Get() < 0) return;
  std::string data;
  try {
    data = rtl::ReadOpenedRegularFile(fd.Get(), name_, kMaxCacheFile);
  } catch (const rtl::EInOutError&) {
    // begun again: a file past the bound (or that cannot be read) is not read
    ::unlinkat(dir_.Get(), name_.c_str(), 0);
    return;
  }
  size_ = data.size();
  // Records one after another; past a damaged one the next magic is sought.
  size_t at = 0;
  while (at + kHeader <= data.size()) {
    const char* p = data.data() + at;
    if (std::memcmp(p, kMagic, sizeof kMagic) != 0) {
      const size_t next = data.find(std::string_view(kMagic, sizeof kMagic), at + 1);
      if (next == std::string::npos) break;
      at = next;
      continue;
    }
    const size_t size = GetLe(p + 4, 4);
    const uint64_t sum = GetLe(p + 8, 8);
    if (size <= data.size() - at - kHeader && Checksum(p + kHeader, size) == sum && Add(p + kHeader, size)) {
      at += kHeader + size;
    } else {
      ++at;
    }
  }
}

bool ComposedCache::Add(const char* payload, size_t size) {
  Reader r{payload, payload + size};
  std::string key = r.Text();
  Record rec;
  const uint32_t tables = r.Count(5);
  for (uint32_t i = 0; r.ok && i < tables; ++i) {
    rec.tables.push_back(r.Text());
    if (!r.Flag()) {
      rec.facts.emplace_back();
      continue;
    }
    std::vector<TableColumn> columns;
    const uint32_t n = r.Count(6);
    for (uint32_t k = 0; r.ok && k < n; ++k) {
      TableColumn c;
      c.name = r.Text();
      c.text = r.Flag();
      c.indexed = r.Flag();
      columns.push_back(std::move(c));
    }
    rec.facts.emplace_back(std::move(columns));
  }
  rec.out.sql = r.Text();
  rec.out.asWritten = r.Flag();
  rec.out.needsColumns = r.Flag();
  if (!r.ok || r.p != r.end) return false;
  records_[std::move(key)].push_back(std::move(rec));
  return true;
}

std::optional<ComposedText> ComposedCache::Find(const std::string& key, TableCatalog& catalog) {
  std::vector<std::string> tables;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(key);
    if (it == records_.end() || it->second.empty()) return std::nullopt;
    // the tables are the text's: the same for every record of the key
    tables = it->second.front().tables;
  }
  const std::vector<const std::vector<TableColumn>*> now =
      tables.empty() ? std::vector<const std::vector<TableColumn>*>{} : catalog.Columns(tables);
  if (now.size() != tables.size()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = records_.find(key);
  if (it == records_.end()) return std::nullopt;
  // the last kept first: a table changed back and forth finds its latest
  for (auto rec = it->second.rbegin(); rec != it->second.rend(); ++rec) {
    if (rec->tables != tables) continue;
    bool same = true;
    for (size_t i = 0; i < tables.size() && same; ++i)
      same = now[i] ? rec->facts[i] == *now[i] : !rec->facts[i];
    if (same) return rec->out;
  }
  return std::nullopt;
}

void ComposedCache::Keep(const std::string& key, const std::vector<std::string>& tables,
                         const std::vector<Facts>& facts, const ComposedText& out) {
  if (tables.size() != facts.size()) return;
  std::string payload;
  PutText(payload, key);
  PutU32(payload, static_cast<uint32_t>(tables.size()));
  for (size_t i = 0; i < tables.size(); ++i) {
    PutText(payload, tables[i]);
    payload.push_back(facts[i] ? 1 : 0);
    if (!facts[i]) continue;
    PutU32(payload, static_cast<uint32_t>(facts[i]->size()));
    for (const TableColumn& c : *facts[i]) {
      PutText(payload, c.name);
      payload.push_back(c.text ? 1 : 0);
      payload.push_back(c.indexed ? 1 : 0);
    }
  }
  PutText(payload, out.sql);
  payload.push_back(out.asWritten ? 1 : 0);
  payload.push_back(out.needsColumns ? 1 : 0);

  std::lock_guard<std::mutex> lock(mutex_);
  Add(payload.data(), payload.size());
  if (dir_.Get() < 0 || full_) return;
  std::string record(kMagic, sizeof kMagic);
  PutU32(record, static_cast<uint32_t>(payload.size()));
  PutU64(record, Checksum(payload.data(), payload.size()));
  record += payload;
  if (size_ + record.size() > kMaxCacheFile) {
    full_ = true;
    return;
  }
  if (file_.Get() < 0) {
    file_.Reset(OpenFile(O_WRONLY | O_APPEND));
    if (file_.Get() < 0) {
      file_.Reset(OpenFile(O_WRONLY | O_APPEND | O_CREAT | O_EXCL));
      if (file_.Get() >= 0) RemoveStale();
      // another process made it in between
      else if (errno == EEXIST) file_.Reset(OpenFile(O_WRONLY | O_APPEND));
    }
    if (file_.Get() < 0) {
      full_ = true;
      return;
    }
  }
  // one write of the whole record, so that a record of another process is
  // never inside it; a short one leaves a torn record the reader skips
  const ssize_t n = ::write(file_.Get(), record.data(), record.size());
  if (n != static_cast<ssize_t>(record.size())) {
    full_ = true;
    return;
  }
  size_ += record.size();
}

// The files of other builds in the folder not written for kStale.
void ComposedCache::RemoveStale() const {
  DIR* d = ::fdopendir(::dup(dir_.Get()));
  if (!d) return;
  const time_t now = std::time(nullptr);
  while (dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    if (n == name_ || n.rfind("composed-", 0) != 0 || n.size() < 4 || n.substr(n.size() - 4) != ".bin") continue;
    struct stat st {};
    if (::fstatat(dir_.Get(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_mtime + kStale < now)
      ::unlinkat(dir_.Get(), e->d_name, 0);
  }
  ::closedir(d);
}

std::vector<std::string> ComposedCache::Tables() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::set<std::string> all;
  for (const auto& [key, records] : records_)
    for (const Record& r : records) all.insert(r.tables.begin(), r.tables.end());
  return {all.begin(), all.end()};
}

}  // namespace db::ora
