// A print's rewrites kept from one process to the next, so that a print
// does not parse again the texts the last one parsed. A kept rewrite is
// taken again only for the same text, result columns and order, and only
// while every table the text names has the columns the catalog gave when
// it was made: each table's columns are kept as a digest of them.
//
// One file per build of the rewrite and format of the file (the build ids
// of the modules that hold the rewrite, the parser and ICU),
// "composed-<id>.bin" in the user's own cache folder: $XDG_CACHE_HOME/quelm,
// else ~/.cache/quelm. The folder and the file are used only when they are
// the user's and no one else may write them (a folder of the user's that
// others may write is made the user's alone, and its file begun again), the
// file only when it is a plain file with one link, within kMaxCacheFile (one
// past it is begun again). A record is appended whole by one write and
// carries its checksum: a torn or damaged one is skipped. Its text and
// rewrite are kept compressed, and read (and checked) only when the record
// is taken: a load reads each record's hashes alone. A file that one
// more record would take past the bound is compacted: the records met last
// are written to a new file, up to half the bound, and the others dropped.
// No write goes past the process's file-size limit. Whatever fails, the
// rewrite is made as without the cache; a folder or file that cannot be
// used is told once on stderr.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/db/composed_query.h"
#include "platform/rtl/fd.h"

namespace db::ora {

inline constexpr size_t kMaxCacheFile = 8 * 1024 * 1024;

class ComposedCache {
 public:
  // The columns of one table the text names, as the catalog gave them
  // (none: the catalog could not tell the table).
  using Facts = std::optional<std::vector<TableColumn>>;

  // The cache in `folder` for the build `build` (a file name's part); an
  // empty folder or build, or a folder that is not safe, keeps nothing.
  ComposedCache(const std::string& folder, const std::string& build);
  ComposedCache(const ComposedCache&) = delete;
  ComposedCache& operator=(const ComposedCache&) = delete;
  ~ComposedCache();

  // The process's cache, in the user's cache folder; nullptr where this
  // build has no build ids to tell it by or there is no folder to keep it.
  static ComposedCache* Process();
  // The build ids of the modules the rewrite runs in and the file's
  // format, as one name; empty when one of them has none.
  static std::string BuildId();

  // What ComposedSql gives for the text: the rewrite kept for it while its
  // tables are as `catalog` tells them now, else the rewrite made and kept.
  // A text with lists of consecutive parameters after IN is kept as the
  // text with each list cut to its first parameter: the same text with
  // other counts in its lists is kept as one.
  ComposedText Compose(const std::string& sql, const std::vector<ResultColumn>* columns, bool ownOrder,
                       TableCatalog& catalog);

  // What names a rewrite: the text, the result's columns as given (none or
  // some) and whether its order is its own.
  static std::string Key(const std::string& sql, const std::vector<ResultColumn>* columns, bool ownOrder);

  // The rewrite kept for `key` whose tables have, by `catalog`, the columns
  // they had when it was made; nullopt when there is none.
  std::optional<ComposedText> Find(const std::string& key, TableCatalog& catalog);
  // Keeps the rewrite `out` of `key`, made with the columns `facts` of the
  // tables `tables`.
  void Keep(const std::string& key, const std::vector<std::string>& tables, const std::vector<Facts>& facts,
            const ComposedText& out);
  // Every table a kept rewrite names (for the catalog to learn them in one
  // question).
  std::vector<std::string> Tables();
  // Whether the cache reads and writes a file.
  bool Kept() const { return dir_.Get() >= 0; }
  // From now on the records kept are compressed and written by a thread of
  // their own, while the caller goes on (the process's cache does so).
  void WriteAside();
  // Returns once every record kept so far is written (or could not be).
  void Flush();
  // Flush of the process's cache, where it was made.
  static void FlushProcess();

 private:
  struct Table {
    std::string_view name;
    uint64_t digest;  // of its columns; kNoTable: the catalog could not tell it
  };
  struct Record {
    uint64_t keyHash = 0;      // of its text
    uint64_t stateHash = 0;    // of its tables' names and digests
    time_t met = 0;            // written or last taken
    uint64_t order = 0;        // of reading and keeping: the later, the newer
    int64_t offset = -1;       // where it starts in the file; -1: not in it
    uint32_t size = 0;         // its payload's size in the file
    uint64_t sum = 0;          // and checksum
    bool dropped = false;      // kept again since, for the same tables, or damaged
    bool read = false;         // the fields below read (from the file: found as its checksum says)
    std::vector<Table> tables;
    std::string key, sql;
    bool asWritten = false;
    bool needsColumns = false;
  };

  struct Lists;
  ComposedText Kept(const std::string& sql, const std::vector<ResultColumn>* columns, bool ownOrder,
                    TableCatalog& catalog);
  void Load();
  bool Index(std::string_view payload, int64_t offset, uint64_t sum);
  void Insert(Record&& rec);
  bool Read(Record& r);
  std::string_view Name(std::string_view name);
  int OpenFile(int flags, std::string& why) const;
  bool OpenForAppend();
  bool Append(const std::string& record, int64_t& offset);
  bool Compact(const std::string& payload, size_t last);
  void Write(size_t at, const std::string& payload);
  void Writer();
  void Forked();
  void Tell(const std::string& why);
  void Touch(Record& r, time_t now);
  void RemoveStale() const;
  void KeepDigests(const std::string& key, const std::vector<std::string>& tables,
                   const std::vector<uint64_t>& digests, const ComposedText& out);
  static std::string Payload(const Record& r);

  mutable std::mutex mutex_;
  rtl::TFd dir_;   // the folder, opened; none: nothing is kept on disk
  rtl::TFd file_;  // the file read and appended to
  bool stopped_ = false;  // a write failed, or the file cannot be used: nothing more is written
  bool told_ = false;
  int64_t size_ = 0;  // the file's bytes as last read or written
  uint64_t order_ = 0;
  std::string folder_, name_;
  std::vector<Record> records_;
  std::unordered_map<uint64_t, size_t> byKey_;    // the newest record of a text, by the hash of the text
  std::unordered_map<uint64_t, size_t> byState_;  // the record of a text and its tables' digests
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  // the tables the records name (their views' bytes)
  std::unordered_set<std::string, NameHash, std::equal_to<>> names_;
  // Records waiting for the writer: where each is in records_, and what its
  // payload is made of.
  struct Job {
    size_t at;
    Record record;
  };
  bool aside_ = false;
  bool writing_ = false;  // the writer has a job in hand
  bool quit_ = false;
  std::deque<Job> jobs_;
  std::condition_variable work_, idle_;
  std::thread writer_;
  pid_t writerPid_ = 0;  // the process the writer runs in
};

}  // namespace db::ora
