#include "platform/db/composed_cache.h"

#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <pg_query.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unicode/utypes.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <system_error>

#include "platform/db/composed_scan.h"
#include "platform/rtl/shown_text.h"
#include "platform/rtl/sysutils.h"

namespace db::ora {

namespace {

// The file's format: a file of another is another file (BuildId).
constexpr char kMagic[4] = {'Q', 'C', 'R', '4'};
constexpr size_t kHeader = sizeof kMagic + 4 + 8;  // magic, payload's size, its checksum
// A file of another build not used for this long is removed when a new one
// is begun.
constexpr time_t kStale = 30 * 24 * 3600;
// A record taken again is marked met (a small record appended) once this
// long has passed since it was last marked: what a compaction keeps.
constexpr time_t kMet = 24 * 3600;
constexpr uint64_t kNoTable = 0;
// The payloads: a rewrite, and a mark that the rewrite at an offset was met.
constexpr char kRewrite = 'R', kMetMark = 'M';

// A checksum of bytes, eight at a time (a file's worth read at every print's
// start): it tells damage, and is no defence against bytes chosen to collide.
uint64_t Checksum(const char* p, size_t n, uint64_t h = 0x243f6a8885a308d3ull) {
  constexpr uint64_t kMul = 0x9e3779b97f4a7c15ull;
  const auto mix = [&](uint64_t w) {
    h = (h ^ w) * kMul;
    h ^= h >> 29;
  };
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    mix(w);
  }
  uint64_t w = 0;
  std::memcpy(&w, p, n);
  mix(w ^ (static_cast<uint64_t>(n) << 56));
  mix(0);
  return h;
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void PutText(std::string& out, std::string_view s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out += s;
}
// A record as the file holds it: its mark, its payload's length and
// checksum, the payload.
void PutRecord(std::string& out, std::string_view payload) {
  out.append(kMagic, sizeof kMagic);
  PutU32(out, static_cast<uint32_t>(payload.size()));
  PutU64(out, Checksum(payload.data(), payload.size()));
  out += payload;
}

uint64_t GetLe(const char* p, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// A record's payload read field by field; any field past its end fails the
// whole record. The texts are views into the payload.
struct Reader {
  const char* p;
  const char* end;
  bool ok = true;
  uint64_t Get(int n) {
    if (end - p < n) {
      ok = false;
      return 0;
    }
    const uint64_t v = GetLe(p, n);
    p += n;
    return v;
  }
  std::string_view Text() {
    const uint64_t n = Get(4);
    if (!ok || static_cast<uint64_t>(end - p) < n) {
      ok = false;
      return {};
    }
    std::string_view s(p, n);
    p += n;
    return s;
  }
  // A count of items each at least `least` bytes long.
  uint32_t Count(size_t least) {
    const uint64_t n = Get(4);
    if (ok && n > static_cast<size_t>(end - p) / least) ok = false;
    return ok ? static_cast<uint32_t>(n) : 0;
  }
};

// The digest of a table's columns as the catalog tells them (kNoTable: it
// cannot tell the table).
uint64_t Digest(const std::vector<TableColumn>* columns) {
  if (!columns) return kNoTable;
  std::string all;
  for (const TableColumn& c : *columns) {
    PutText(all, c.name);
    all.push_back(static_cast<char>(c.text ? 1 : 0));
  }
  const uint64_t h = Checksum(all.data(), all.size(), 0x13198a2e03707344ull);
  return h == kNoTable ? 1 : h;
}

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


// The writes of the file stay within the process's file-size limit (one
// past it would be killed by SIGXFSZ): whether `bytes` more fit past `end`.
bool WithinLimit(int64_t end, size_t bytes) {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  return end >= 0 && static_cast<uint64_t>(end) + bytes <= limit.rlim_cur;
}

// One write of the whole of `data` at the file's end (O_APPEND); false when
// it is not written whole. SIGXFSZ is held back while it writes, so that a
// write another process's appends took past the file-size limit fails with
// EFBIG instead of killing the print; the signal that write raised is taken.
bool WriteWhole(int fd, const std::string& data) {
  sigset_t xfsz, before;
  sigemptyset(&xfsz);
  sigaddset(&xfsz, SIGXFSZ);
  sigset_t pending;
  sigemptyset(&pending);
  const bool held = ::pthread_sigmask(SIG_BLOCK, &xfsz, &before) == 0;
  // a SIGXFSZ already pending is not ours to take
  const bool waiting = held && ::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
  ssize_t n;
  do n = ::write(fd, data.data(), data.size());
  while (n < 0 && errno == EINTR);
  const int error = errno;
  if (held) {
    if (!waiting) {
      const struct timespec now {};
      while (::sigtimedwait(&xfsz, nullptr, &now) == SIGXFSZ) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  errno = error;
  return n == static_cast<ssize_t>(data.size());
}

}  // namespace

std::string ComposedCache::BuildId() {
  std::string out(kMagic, sizeof kMagic);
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

namespace {
std::atomic<ComposedCache*> process{nullptr};
}  // namespace

ComposedCache* ComposedCache::Process() {
  static ComposedCache* const cache = [] {
    const std::string folder = UserFolder();
    const std::string build = BuildId();
    if (folder.empty() || build.empty()) return static_cast<ComposedCache*>(nullptr);
    // kept for the process's life: sessions end in static destructors
    auto* c = new ComposedCache(folder, build);
    c->WriteAside();
    process.store(c);
    std::atexit(FlushProcess);
    return c;
  }();
  return cache;
}

void ComposedCache::FlushProcess() {
  if (ComposedCache* c = process.load()) c->Flush();
}

ComposedCache::~ComposedCache() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Forked();
    quit_ = true;
  }
  work_.notify_all();
  if (writer_.joinable()) writer_.join();
}

void ComposedCache::WriteAside() {
  std::lock_guard<std::mutex> lock(mutex_);
  aside_ = true;
}

void ComposedCache::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  Forked();
  idle_.wait(lock, [&] { return jobs_.empty() && !writing_; });
}

// In a process forked from the one whose writer it was there is no writer:
// what the child keeps it writes itself, and the jobs waiting are the
// parent's (under the lock).
void ComposedCache::Forked() {
  if (writerPid_ == 0 || writerPid_ == ::getpid()) return;
  writer_.detach();
  writerPid_ = 0;
  aside_ = false;
  writing_ = false;
  jobs_.clear();
}

// The writer's loop: each record's payload made outside the lock, written
// under it, in the order kept; the jobs left are done before it ends.
void ComposedCache::Writer() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    writing_ = true;
    lock.unlock();
    const std::string payload = Payload(job.record);
    lock.lock();
    Write(job.at, payload);
    writing_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

ComposedCache::ComposedCache(const std::string& folder, const std::string& build) : folder_(folder) {
  if (folder.empty() || build.empty() || folder[0] != '/') return;
  // the folder made for the user alone where it is not there; its parent
  // too (~/.cache), as the standard's first use of it would
  const size_t slash = folder.find_last_of('/');
  if (slash > 0) ::mkdir(folder.substr(0, slash).c_str(), 0700);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    Tell(std::string("the folder cannot be made (") + std::strerror(errno) + ")");
    return;
  }
  rtl::TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (dir.Get() < 0 || ::fstat(dir.Get(), &st) != 0) {
    Tell(std::string(errno == ELOOP || errno == ENOTDIR ? "it is a link or no folder"
                                                        : "the folder cannot be opened (" +
                                                              std::string(std::strerror(errno)) + ")"));
    return;
  }
  if (st.st_uid != geteuid()) {
    Tell("the folder is not the user's own");
    return;
  }
  name_ = "composed-" + build + ".bin";
  if (!Own(st)) {
    // The user's folder that others may write (made so by a umask, a copy):
    // made the user's alone. What it holds may have been changed by others
    // meanwhile: the file is begun again.
    if (::fchmod(dir.Get(), st.st_mode & 07755 & ~(S_IWGRP | S_IWOTH)) != 0) {
      Tell(std::string("others may write the folder and it cannot be made the user's alone (") +
           std::strerror(errno) + ")");
      return;
    }
    ::unlinkat(dir.Get(), name_.c_str(), 0);
  }
  dir_.Reset(dir.Release());
  Load();
}

void ComposedCache::Tell(const std::string& why) {
  if (told_) return;
  told_ = true;
  try {
    std::cerr << rtl::ShownLines("quelm: ", "the print queries' rewrites are not kept in " + folder_ + ": " + why +
                                               "; each print makes them again.")
              << std::flush;
  } catch (...) {
    // a notice that cannot be written is dropped: the print goes on
  }
}

// The file, opened with `flags`, when it is a plain file of the user's that
// no one else may write, with one link; -1 otherwise, and `why` says why
// when the file is there.
int ComposedCache::OpenFile(int flags, std::string& why) const {
  rtl::TFd fd(::openat(dir_.Get(), name_.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600));
  if (fd.Get() < 0) {
    if (errno == ELOOP) why = "the file " + name_ + " is a link";
    else if (errno != ENOENT && errno != EEXIST) why = "the file " + name_ + " cannot be opened (" + std::strerror(errno) + ")";
    return -1;
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) why = "the file " + name_ + " is not a plain file";
  else if (!Own(st)) why = "the file " + name_ + " is not the user's own or others may write it";
  else if (st.st_nlink != 1) why = "the file " + name_ + " has another link";
  else return fd.Release();
  return -1;
}

void ComposedCache::Load() {
  std::string why;
  file_.Reset(OpenFile(O_RDWR | O_APPEND, why));
  if (file_.Get() < 0) {
    if (!why.empty()) {
      stopped_ = true;
      Tell(why);
    }
    return;
  }
  struct stat st {};
  if (::fstat(file_.Get(), &st) != 0 || static_cast<uint64_t>(st.st_size) > kMaxCacheFile) {
    // begun again: a file past the bound is not read
    file_.Reset(-1);
    ::unlinkat(dir_.Get(), name_.c_str(), 0);
    return;
  }
  // Records one after another, read through a window of the file: a
  // record's fields are read, its key and rewrite (and its checksum) only
  // when it is first taken (most of a file is not taken by one print), so
  // that the load stays linear in the file whatever its headers claim.
  // Past a damaged record the next magic is sought.
  std::string w;
  int64_t base = 0;  // where the window begins in the file
  size_t pos = 0;    // the record read, in the window
  bool end = false;
  const auto fill = [&](size_t want) {
    while (w.size() - pos < want && !end) {
      if (pos > (size_t{1} << 20)) {
        w.erase(0, pos);
        base += static_cast<int64_t>(pos);
        pos = 0;
      }
      const size_t had = w.size();
      const size_t room = std::min<size_t>(65536, kMaxCacheFile + 1 - std::min<size_t>(kMaxCacheFile, base + had));
      if (room == 0) {
        end = true;
        break;
      }
      w.resize(had + room);
      const ssize_t n = ::read(file_.Get(), w.data() + had, room);
      w.resize(had + static_cast<size_t>(std::max<ssize_t>(n, 0)));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) end = true;
    }
    return w.size() - pos >= want;
  };
  while (fill(kHeader)) {
    const char* p = w.data() + pos;
    if (std::memcmp(p, kMagic, sizeof kMagic) != 0) {
      const size_t next = w.find(std::string_view(kMagic, sizeof kMagic), pos + 1);
      // a magic cut by the window's end is sought again once more is read
      pos = next != std::string::npos ? next : std::max(pos + 1, w.size() - (sizeof kMagic - 1));
      continue;
    }
    const size_t size = GetLe(p + 4, 4);
    if (size > kMaxCacheFile || !fill(kHeader + size)) {
      ++pos;
      continue;
    }
    p = w.data() + pos;
    if (Index(std::string_view(p + kHeader, size), base + static_cast<int64_t>(pos), GetLe(p + 8, 8))) {
      pos += kHeader + size;
    } else {
      ++pos;
    }
  }
  size_ = base + static_cast<int64_t>(w.size());
}

namespace {

// A rewrite's payload read: its fields (views into it). Its text and its
// rewrite are kept compressed (zlib: a print's texts compress some five
// times), read only when the record is taken.
constexpr uint32_t kMaxTexts = 1024 * 1024;
struct Parsed {
  time_t met = 0;
  uint64_t keyHash = 0, stateHash = 0;
  std::vector<std::pair<std::string_view, uint64_t>> tables;
  uint64_t flags = 0;
  uint32_t raw = 0;  // the texts' size, uncompressed
  std::string_view texts;
};
bool ParseRewrite(std::string_view payload, Parsed& out) {
  Reader r{payload.data(), payload.data() + payload.size()};
  if (r.Get(1) != static_cast<unsigned char>(kRewrite)) return false;
  out.met = static_cast<time_t>(r.Get(8));
  out.keyHash = r.Get(8);
  out.stateHash = r.Get(8);
  const uint32_t tables = r.Count(12);
  for (uint32_t i = 0; r.ok && i < tables; ++i) {
    const std::string_view name = r.Text();
    out.tables.emplace_back(name, r.Get(8));
  }
  out.flags = r.Get(1);
  out.raw = static_cast<uint32_t>(r.Get(4));
  if (!r.ok || out.raw > kMaxTexts) return false;
  out.texts = std::string_view(r.p, static_cast<size_t>(r.end - r.p));
  return true;
}

// The text and the rewrite of a parsed record.
bool ReadTexts(const Parsed& f, std::string& key, std::string& sql) {
  std::string raw(f.raw, '\0');
  uLongf size = f.raw;
  if (::uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(f.texts.data()),
                   f.texts.size()) != Z_OK ||
      size != f.raw)
    return false;
  Reader r{raw.data(), raw.data() + raw.size()};
  key = r.Text();
  sql = r.Text();
  return r.ok && r.p == r.end;
}

// The hash of a text's tables as the catalog told them, and that of the
// text with it: what finds the rewrite kept for them.
template <class Tables>
uint64_t StateHash(const Tables& tables) {
  uint64_t h = 0x452821e638d01377ull;
  for (const auto& [name, digest] : tables) h = Checksum(std::string_view(name).data(), std::string_view(name).size(), h ^ digest);
  return h;
}
uint64_t Slot(uint64_t keyHash, uint64_t stateHash) {
  const uint64_t both[2] = {keyHash, stateHash};
  return Checksum(reinterpret_cast<const char*>(both), sizeof both);
}

}  // namespace

bool ComposedCache::Index(std::string_view payload, int64_t offset, uint64_t sum) {
  if (!payload.empty() && payload[0] == kMetMark) {
    Reader r{payload.data() + 1, payload.data() + payload.size()};
    const int64_t at = static_cast<int64_t>(r.Get(8));
    const time_t when = static_cast<time_t>(r.Get(8));
    if (!r.ok || r.p != r.end || Checksum(payload.data(), payload.size()) != sum) return false;
    // the rewrite it marks was read before it
    auto rec = std::lower_bound(records_.begin(), records_.end(), at,
                                [](const Record& x, int64_t o) { return x.offset < o; });
    if (rec != records_.end() && rec->offset == at) rec->met = std::max(rec->met, when);
    return true;
  }
  Parsed f;
  if (!ParseRewrite(payload, f)) return false;
  Record rec;
  rec.met = f.met;
  rec.keyHash = f.keyHash;
  rec.stateHash = f.stateHash;
  rec.offset = offset;
  rec.size = static_cast<uint32_t>(payload.size());
  rec.sum = sum;
  Insert(std::move(rec));
  return true;
}

std::string_view ComposedCache::Name(std::string_view name) {
  const auto it = names_.find(name);
  return it != names_.end() ? *it : *names_.emplace(name).first;
}

void ComposedCache::Insert(Record&& rec) {
  rec.order = ++order_;
  // one kept again for the same tables (by two processes at once) is the one
  const auto [it, made] = byState_.try_emplace(Slot(rec.keyHash, rec.stateHash), records_.size());
  if (!made) {
    Record& o = records_[it->second];
    o.dropped = true;
    rec.met = std::max(rec.met, o.met);
    it->second = records_.size();
  }
  byKey_[rec.keyHash] = records_.size();
  records_.push_back(std::move(rec));
}

// The record's text and rewrite, read from the file when first taken and
// found as its checksum says; false (and the record dropped) otherwise.
bool ComposedCache::Read(Record& r) {
  if (r.read) return true;
  if (r.offset >= 0 && file_.Get() >= 0) {
    std::string payload(r.size, '\0');
    Parsed f;
    if (::pread(file_.Get(), payload.data(), r.size, r.offset + static_cast<int64_t>(kHeader)) ==
            static_cast<ssize_t>(r.size) &&
        Checksum(payload.data(), payload.size()) == r.sum && ParseRewrite(payload, f) &&
        f.stateHash == StateHash(f.tables) && ReadTexts(f, r.key, r.sql)) {
      r.tables.clear();
      for (const auto& [name, digest] : f.tables) r.tables.push_back({Name(name), digest});
      r.asWritten = f.flags & 1;
      r.needsColumns = f.flags & 2;
      r.read = true;
      return true;
    }
  }
  r.dropped = true;
  return false;
}

std::optional<ComposedText> ComposedCache::Find(const std::string& key, TableCatalog& catalog) {
  const uint64_t keyHash = Checksum(key.data(), key.size());
  std::vector<std::string> tables;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = byKey_.find(keyHash);
    // the tables are the text's: those of its newest record serve for all
    if (it == byKey_.end() || !Read(records_[it->second]) || records_[it->second].key != key) return std::nullopt;
    for (const Table& t : records_[it->second].tables) tables.emplace_back(t.name);
  }
  const std::vector<const std::vector<TableColumn>*> now =
      tables.empty() ? std::vector<const std::vector<TableColumn>*>{} : catalog.Columns(tables);
  if (now.size() != tables.size()) return std::nullopt;
  std::vector<std::pair<std::string_view, uint64_t>> state;
  for (size_t i = 0; i < tables.size(); ++i) state.emplace_back(tables[i], Digest(now[i]));
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = byState_.find(Slot(keyHash, StateHash(state)));
  if (it == byState_.end()) return std::nullopt;
  Record& rec = records_[it->second];
  if (rec.dropped || !Read(rec) || rec.key != key || rec.tables.size() != state.size()) return std::nullopt;
  for (size_t t = 0; t < state.size(); ++t)
    if (rec.tables[t].name != state[t].first || rec.tables[t].digest != state[t].second) return std::nullopt;
  Touch(rec, std::time(nullptr));
  return ComposedText{rec.sql, rec.asWritten, rec.needsColumns};
}

// Marks the record met, in the file, when it was last marked a while ago.
void ComposedCache::Touch(Record& r, time_t now) {
  if (now - r.met < kMet) return;
  r.met = now;
  if (r.offset < 0 || file_.Get() < 0 || stopped_) return;
  std::string payload(1, kMetMark);
  PutU64(payload, static_cast<uint64_t>(r.offset));
  PutU64(payload, static_cast<uint64_t>(now));
  std::string record;
  PutRecord(record, payload);
  if (size_ + static_cast<int64_t>(record.size()) > static_cast<int64_t>(kMaxCacheFile)) return;
  int64_t at;
  Append(record, at);
}

namespace {

// The tokens of a PostgreSQL text that a list of parameters is told by:
// parameters ($n), parentheses, commas and words; literals, quoted names
// and comments skipped whole.
struct PgToken {
  enum Kind { Param, Open, Close, Comma, Word } kind;
  size_t at, end;
  long n = 0;  // a parameter's number
};

bool IdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// nullopt: a text it cannot tell apart (an unclosed literal, a number past
// reason).
std::optional<std::vector<PgToken>> Tokens(std::string_view s) {
  std::vector<PgToken> out;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      // E'...' takes backslash escapes
      const bool escapes = c == '\'' && i > 0 && (s[i - 1] == 'E' || s[i - 1] == 'e') &&
                           (i < 2 || !IdentChar(s[i - 2]));
      size_t j = i + 1;
      for (;; ++j) {
        if (j >= n) return std::nullopt;
        if (escapes && s[j] == '\\') {
          ++j;
          continue;
        }
        if (s[j] == c) {
          if (j + 1 < n && s[j + 1] == c) {
            ++j;
            continue;
          }
          break;
        }
      }
      i = j + 1;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      const size_t j = s.find('\n', i);
      i = j == std::string_view::npos ? n : j + 1;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      int depth = 0;
      size_t j = i;
      while (j < n) {
        if (s.compare(j, 2, "/*") == 0) {
          ++depth;
          j += 2;
        } else if (s.compare(j, 2, "*/") == 0) {
          j += 2;
          if (--depth == 0) break;
        } else {
          ++j;
        }
      }
      if (depth != 0) return std::nullopt;
      i = j;
    } else if (c == '$' && (i == 0 || !IdentChar(s[i - 1]))) {
      size_t j = i + 1;
      if (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) {
        while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        if (j - i > 6) return std::nullopt;
        out.push_back({PgToken::Param, i, j, std::strtol(std::string(s.substr(i + 1, j - i - 1)).c_str(), nullptr, 10)});
        i = j;
        continue;
      }
      // a dollar-quoted literal: $tag$ ... $tag$
      while (j < n && IdentChar(s[j]) && s[j] != '$') ++j;
      if (j >= n || s[j] != '$') return std::nullopt;
      const std::string_view tag = s.substr(i, j + 1 - i);
      const size_t close = s.find(tag, j + 1);
      if (close == std::string_view::npos) return std::nullopt;
      i = close + tag.size();
    } else if (IdentChar(c)) {
      size_t j = i;
      while (j < n && IdentChar(s[j])) ++j;
      out.push_back({PgToken::Word, i, j});
      i = j;
    } else {
      if (c == '(') out.push_back({PgToken::Open, i, i + 1});
      else if (c == ')') out.push_back({PgToken::Close, i, i + 1});
      else if (c == ',') out.push_back({PgToken::Comma, i, i + 1});
      ++i;
    }
  }
  return out;
}

bool IsIn(std::string_view s, const PgToken& t) {
  return t.kind == PgToken::Word && t.end - t.at == 2 && (s[t.at] == 'I' || s[t.at] == 'i') &&
         (s[t.at + 1] == 'N' || s[t.at + 1] == 'n');
}

}  // namespace

// A text with its lists of consecutive parameters (IN ($3, $4, $5)) each
// cut to its first, and the later parameters numbered down: the same text
// with other counts in its lists is the same text. Its rewrite is made
// again of the cut text and the lists put back (Lists::Expand), so that
// one record serves every count.
struct ComposedCache::Lists {
  std::string text;            // the text cut
  std::vector<long> at;        // each list's parameter in the text cut
  std::vector<long> count;     // and its count in the text as given

  // nullopt: a text with no list to cut, or one that cannot be told whole
  // (a list's parameter that is met elsewhere in the text).
  static std::optional<Lists> Of(const std::string& sql) {
    const std::optional<std::vector<PgToken>> tokens = Tokens(sql);
    if (!tokens) return std::nullopt;
    const std::vector<PgToken>& t = *tokens;
    struct List {
      size_t first, last;  // its tokens: the first and the last parameter
      long from, to;       // their numbers
    };
    std::vector<List> lists;
    for (size_t i = 2; i < t.size(); ++i) {
      if (t[i].kind != PgToken::Param || t[i - 1].kind != PgToken::Open || !IsIn(sql, t[i - 2])) continue;
      size_t j = i;
      while (j + 2 < t.size() && t[j + 1].kind == PgToken::Comma && t[j + 2].kind == PgToken::Param &&
             t[j + 2].n == t[j].n + 1)
        j += 2;
      if (j + 1 >= t.size() || t[j + 1].kind != PgToken::Close) continue;
      lists.push_back({i, j, t[i].n, t[j].n});
      i = j;
    }
    if (lists.empty()) return std::nullopt;
    // the numbers of the text cut: a parameter past a list's first is
    // numbered down by the parameters cut before it
    const auto cut = [&](long n) -> long {
      long less = 0;
      for (const List& l : lists) {
        if (n > l.from && n <= l.to) return -1;
        if (n > l.to) less += l.to - l.from;
      }
      return n - less;
    };
    Lists out;
    size_t copied = 0;
    size_t list = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i].kind != PgToken::Param) continue;
      out.text.append(sql, copied, t[i].at - copied);
      if (list < lists.size() && i == lists[list].first) {
        out.at.push_back(cut(t[i].n));
        out.count.push_back(lists[list].to - lists[list].from + 1);
        out.text += "$" + std::to_string(out.at.back());
        i = lists[list].last;
        copied = t[i].end;
        ++list;
        continue;
      }
      const long n = cut(t[i].n);
      if (n < 1) return std::nullopt;
      out.text += "$" + std::to_string(n);
      copied = t[i].end;
    }
    out.text.append(sql, copied, std::string::npos);
    return out;
  }

  // The rewrite `sql` of the text cut with the lists as given: each list's
  // item (what the rewrite made of its parameter) once for each of its
  // parameters, the later parameters numbered as given. nullopt where a
  // list's parameter is not the one item of a list after IN in the rewrite,
  // or is met more than once.
  std::optional<std::string> Expand(const std::string& sql) const {
    const std::optional<std::vector<PgToken>> tokens = Tokens(sql);
    if (!tokens) return std::nullopt;
    const std::vector<PgToken>& t = *tokens;
    const auto given = [&](long n) {
      long more = 0;
      for (size_t l = 0; l < at.size(); ++l)
        if (n > at[l]) more += count[l] - 1;
      return n + more;
    };
    std::vector<bool> met(at.size(), false);
    std::string out;
    size_t copied = 0;
    std::vector<size_t> open;  // the parentheses open, by token
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i].kind == PgToken::Open) open.push_back(i);
      if (t[i].kind == PgToken::Close && !open.empty()) open.pop_back();
      if (t[i].kind != PgToken::Param) continue;
      const auto list = std::find(at.begin(), at.end(), t[i].n);
      if (list == at.end()) {
        out.append(sql, copied, t[i].at - copied);
        out += "$" + std::to_string(given(t[i].n));
        copied = t[i].end;
        continue;
      }
      const size_t l = static_cast<size_t>(list - at.begin());
      if (met[l] || open.empty() || open.back() == 0 || !IsIn(sql, t[open.back() - 1])) return std::nullopt;
      met[l] = true;
      // the item: from the list's parenthesis to its close, with no other
      // parameter or comma of its own
      const size_t from = open.back();
      size_t depth = 0, close = 0;
      for (size_t k = from + 1; k < t.size() && !close; ++k) {
        if (t[k].kind == PgToken::Open) ++depth;
        else if (t[k].kind == PgToken::Close && depth-- == 0) close = k;
        else if ((t[k].kind == PgToken::Comma && depth == 0) || (t[k].kind == PgToken::Param && k != i)) return std::nullopt;
      }
      if (!close) return std::nullopt;
      const size_t itemAt = t[from].end, itemEnd = t[close].at;
      out.append(sql, copied, itemAt - copied);
      const std::string before = sql.substr(itemAt, t[i].at - itemAt), after = sql.substr(t[i].end, itemEnd - t[i].end);
      for (long k = 0; k < count[l]; ++k) {
        if (k > 0) out += ", ";
        out += before + "$" + std::to_string(given(t[i].n) + k) + after;
      }
      copied = itemEnd;
      // on past the item
      while (i + 1 < close) ++i;
    }
    if (std::find(met.begin(), met.end(), false) != met.end()) return std::nullopt;
    out.append(sql, copied, std::string::npos);
    return out;
  }
};

namespace {


// The catalog a rewrite asks, and what it told, table by table.
class TToldCatalog final : public TableCatalog {
 public:
  explicit TToldCatalog(TableCatalog& catalog) : catalog_(catalog) {}
  std::vector<const std::vector<TableColumn>*> Columns(const std::vector<std::string>& tables) override {
    std::vector<const std::vector<TableColumn>*> out = catalog_.Columns(tables);
    for (size_t i = 0; i < tables.size(); ++i) {
      this->tables.push_back(tables[i]);
      digests.push_back(Digest(i < out.size() ? out[i] : nullptr));
    }
    return out;
  }
  std::vector<std::string> tables;
  std::vector<uint64_t> digests;

 private:
  TableCatalog& catalog_;
};

}  // namespace

ComposedText ComposedCache::Compose(const std::string& sql, const std::vector<ResultColumn>* columns, bool ownOrder,
                                    TableCatalog& catalog) {
  // what ComposedSql leaves as it is without a parse is not kept
  if (!MayCompose(sql) || sql.size() > kMaxComposedText) return ComposedSql(sql, columns, ownOrder, &catalog);
  if (const std::optional<Lists> lists = Lists::Of(sql)) {
    // the rewrite of the text with its lists cut, the lists put back
    ComposedText cut = Kept(lists->text, columns, ownOrder, catalog);
    if (cut.sql.empty()) return cut;
    if (std::optional<std::string> whole = lists->Expand(cut.sql)) {
      cut.sql = *std::move(whole);
      return cut;
    }
  }
  return Kept(sql, columns, ownOrder, catalog);
}

ComposedText ComposedCache::Kept(const std::string& sql, const std::vector<ResultColumn>* columns, bool ownOrder,
                                 TableCatalog& catalog) {
  const std::string key = Key(sql, columns, ownOrder);
  if (std::optional<ComposedText> kept = Find(key, catalog)) return *std::move(kept);
  catalog.Ahead(scan::FromTables(sql));
  TToldCatalog told(catalog);
  ComposedText out = ComposedSql(sql, columns, ownOrder, &told);
  KeepDigests(key, told.tables, told.digests, out);
  return out;
}

std::string ComposedCache::Key(const std::string& sql, const std::vector<ResultColumn>* columns, bool ownOrder) {
  std::string key;
  key += ownOrder ? 'o' : '-';
  if (columns) {
    key += std::to_string(columns->size());
    for (const ResultColumn& c : *columns) {
      key += c.text ? 't' : 'n';
      key += std::to_string(c.name.size());
      key += ':';
      key += c.name;
    }
  }
  key += '|';
  key += sql;
  return key;
}

void ComposedCache::Keep(const std::string& key, const std::vector<std::string>& tables,
                         const std::vector<Facts>& facts, const ComposedText& out) {
  if (tables.size() != facts.size()) return;
  std::vector<uint64_t> digests;
  for (const Facts& f : facts) digests.push_back(Digest(f ? &*f : nullptr));
  KeepDigests(key, tables, digests, out);
}

namespace {

// `in` compressed as compress2 at Z_BEST_SPEED writes it, by a stream made
// once for the thread and reset for each text: compress2 allocates and
// clears a quarter of a megabyte for each.
bool Deflate(const std::string& in, std::string& out) {
  struct Stream {
    z_stream z{};
    bool ready = false;
    ~Stream() {
      if (ready) ::deflateEnd(&z);
    }
  };
  thread_local Stream s;
  if (!s.ready) {
    if (::deflateInit(&s.z, Z_BEST_SPEED) != Z_OK) return false;
    s.ready = true;
  } else if (::deflateReset(&s.z) != Z_OK) {
    return false;
  }
  const uLong bound = ::deflateBound(&s.z, in.size());
  out.assign(bound, '\0');
  s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  s.z.avail_in = static_cast<uInt>(in.size());
  s.z.next_out = reinterpret_cast<Bytef*>(out.data());
  s.z.avail_out = static_cast<uInt>(bound);
  if (::deflate(&s.z, Z_FINISH) != Z_STREAM_END) return false;
  out.resize(bound - s.z.avail_out);
  return true;
}

}  // namespace

std::string ComposedCache::Payload(const Record& r) {
  std::string payload(1, kRewrite);
  PutU64(payload, static_cast<uint64_t>(r.met));
  PutU64(payload, r.keyHash);
  PutU64(payload, r.stateHash);
  PutU32(payload, static_cast<uint32_t>(r.tables.size()));
  for (const Table& t : r.tables) {
    PutText(payload, t.name);
    PutU64(payload, t.digest);
  }
  payload.push_back(static_cast<char>((r.asWritten ? 1 : 0) | (r.needsColumns ? 2 : 0)));
  std::string texts;
  PutText(texts, r.key);
  PutText(texts, r.sql);
  std::string packed;
  if (texts.size() > kMaxTexts || !Deflate(texts, packed)) return {};
  PutU32(payload, static_cast<uint32_t>(texts.size()));
  payload += packed;
  return payload;
}

void ComposedCache::KeepDigests(const std::string& key, const std::vector<std::string>& tables,
                                const std::vector<uint64_t>& digests, const ComposedText& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  Record r;
  r.key = key;
  r.keyHash = Checksum(key.data(), key.size());
  r.sql = out.sql;
  for (size_t i = 0; i < tables.size(); ++i) r.tables.push_back({Name(tables[i]), digests[i]});
  std::vector<std::pair<std::string_view, uint64_t>> state;
  for (const Table& t : r.tables) state.emplace_back(t.name, t.digest);
  r.stateHash = StateHash(state);
  r.asWritten = out.asWritten;
  r.needsColumns = out.needsColumns;
  r.met = std::time(nullptr);
  r.read = true;
  Forked();
  const bool write = dir_.Get() >= 0 && !stopped_;
  if (write && aside_ && !writer_.joinable()) {
    // the writer takes no signal: they stay the caller's threads'
    sigset_t all, before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
      writer_ = std::thread(&ComposedCache::Writer, this);
      writerPid_ = ::getpid();
    } catch (const std::system_error&) {
      aside_ = false;  // no thread to be had: written here
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  if (write && aside_) {
    jobs_.push_back({records_.size(), r});
    Insert(std::move(r));
    work_.notify_one();
    return;
  }
  const std::string payload = write ? Payload(r) : std::string();
  Insert(std::move(r));
  if (write) Write(records_.size() - 1, payload);
}

// The record at `at` in records_, of payload `payload`, written to the file
// (under the lock).
void ComposedCache::Write(size_t at, const std::string& payload) {
  if (dir_.Get() < 0 || stopped_ || payload.empty()) return;
  std::string record;
  PutRecord(record, payload);
  if (!OpenForAppend()) return;
  if (size_ + static_cast<int64_t>(record.size()) > static_cast<int64_t>(kMaxCacheFile)) {
    if (!Compact(payload, at)) stopped_ = true;
    return;
  }
  int64_t offset;
  if (Append(record, offset)) {
    records_[at].offset = offset;
    records_[at].size = static_cast<uint32_t>(payload.size());
    records_[at].sum = Checksum(payload.data(), payload.size());
  }
}

// The file opened for appending: as loaded, else made, else as another
// process made it meanwhile.
bool ComposedCache::OpenForAppend() {
  if (file_.Get() >= 0) return true;
  std::string why;
  file_.Reset(OpenFile(O_RDWR | O_APPEND | O_CREAT | O_EXCL, why));
  if (file_.Get() >= 0) {
    RemoveStale();
  } else if (errno == EEXIST) {
    file_.Reset(OpenFile(O_RDWR | O_APPEND, why));
    struct stat st {};
    if (file_.Get() >= 0 && ::fstat(file_.Get(), &st) == 0) size_ = st.st_size;
  }
  if (file_.Get() >= 0) return true;
  stopped_ = true;
  if (!why.empty()) Tell(why);
  return false;
}

// Appends one whole record (within the file-size limit); `offset`: where it
// begins.
bool ComposedCache::Append(const std::string& record, int64_t& offset) {
  struct stat st {};
  if (::fstat(file_.Get(), &st) != 0 || !WithinLimit(st.st_size, record.size())) {
    stopped_ = true;
    return false;
  }
  // one write of the whole record, so that a record of another process is
  // never inside it; a short one leaves a torn record the reader skips
  if (!WriteWhole(file_.Get(), record)) {
    stopped_ = true;
    return false;
  }
  const off_t end = ::lseek(file_.Get(), 0, SEEK_CUR);
  size_ = end;
  offset = end - static_cast<int64_t>(record.size());
  return true;
}

// The file written again with the records met last, up to half the bound,
// and the record `payload` (records_[last], the last written) after them;
// the others dropped. Written to a new file of its own that then takes the
// file's name, so that another process reads the one or the other whole.
// Those kept after `last` are still to be written.
bool ComposedCache::Compact(const std::string& payload, size_t last) {
  std::vector<size_t> order;
  for (size_t i = 0; i < last; ++i)
    if (!records_[i].dropped && Read(records_[i])) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const Record &x = records_[a], &y = records_[b];
    return x.met != y.met ? x.met > y.met : x.order > y.order;
  });
  std::vector<std::pair<size_t, std::string>> kept;
  size_t total = kHeader + payload.size();
  for (size_t i : order) {
    std::string p = Payload(records_[i]);
    if (p.empty() || total + kHeader + p.size() > kMaxCacheFile / 2) continue;
    total += kHeader + p.size();
    kept.emplace_back(i, std::move(p));
  }
  // in the order they were kept: the later is found first
  std::sort(kept.begin(), kept.end());
  kept.emplace_back(last, payload);
  std::string data;
  data.reserve(total);
  std::vector<int64_t> offsets;
  for (const auto& [i, p] : kept) {
    offsets.push_back(static_cast<int64_t>(data.size()));
    PutRecord(data, p);
  }
  if (!WithinLimit(0, data.size())) return false;
  const std::string temporary = name_ + ".new";
  rtl::TFd fd(::openat(dir_.Get(), temporary.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0600));
  if (fd.Get() < 0 && errno == EEXIST) {
    // one left by a process that stopped while it compacted; one that is
    // compacting now has just made its own: this process keeps nothing more
    struct stat st {};
    if (::fstatat(dir_.Get(), temporary.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_mtime + 60 > std::time(nullptr))
      return false;
    ::unlinkat(dir_.Get(), temporary.c_str(), 0);
    fd.Reset(::openat(dir_.Get(), temporary.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600));
  }
  if (fd.Get() < 0) return false;
  if (!WriteWhole(fd.Get(), data) || ::renameat(dir_.Get(), temporary.c_str(), dir_.Get(), name_.c_str()) != 0) {
    ::unlinkat(dir_.Get(), temporary.c_str(), 0);
    return false;
  }
  file_.Reset(fd.Release());
  size_ = static_cast<int64_t>(data.size());
  // the records not written again are still served in this process: read
  for (Record& r : records_) {
    if (!r.read) r.dropped = true;
    r.offset = -1;
  }
  for (size_t k = 0; k < kept.size(); ++k) {
    Record& r = records_[kept[k].first];
    r.offset = offsets[k];
    r.size = static_cast<uint32_t>(kept[k].second.size());
    r.sum = Checksum(kept[k].second.data(), kept[k].second.size());
  }
  return true;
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

std::vector<std::string> ComposedCache::Tables() {
  std::lock_guard<std::mutex> lock(mutex_);
  // a text's records name the same tables: its newest tells them
  std::set<std::string_view> all;
  for (const auto& [keyHash, i] : byKey_)
    if (Read(records_[i]))
      for (const Table& t : records_[i].tables) all.insert(t.name);
  return {all.begin(), all.end()};
}

}  // namespace db::ora
