// A print's rewrites kept from one process to the next, so that a print
// does not parse again the texts the last one parsed. A kept rewrite is
// taken again only for the same text, result columns and order, and only
// while every table the text names has the columns the catalog gave when
// it was made (the session asks the server for them as for a rewrite).
//
// One file per build of the rewrite (the build ids of the modules that hold
// it, the parser and ICU), "composed-<id>.bin" in the user's own cache
// folder: $XDG_CACHE_HOME/quelm, else ~/.cache/quelm. The folder and the
// file are used only when they are the user's and no one else may write
// them, the file only when it is a plain file within kMaxCacheFile (one
// past it is begun again). A record is appended whole by one write and
// carries its checksum: a torn or damaged one is skipped. Whatever fails,
// the rewrite is made as without the cache.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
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

  // The process's cache, in the user's cache folder; nullptr where this
  // build has no build ids to tell it by or there is no folder to keep it.
  static ComposedCache* Process();
  // The build ids of the modules the rewrite runs in, as one name; empty
  // when one of them has none.
  static std::string BuildId();

  // The rewrite kept for `key` whose tables have, by `catalog`, the columns
  // they had when it was made; nullopt when there is none.
  std::optional<ComposedText> Find(const std::string& key, TableCatalog& catalog);
  // Keeps the rewrite `out` of `key`, made with the columns `facts` of the
  // tables `tables`.
  void Keep(const std::string& key, const std::vector<std::string>& tables, const std::vector<Facts>& facts,
            const ComposedText& out);
  // Every table a kept rewrite names (for the catalog to learn them in one
  // question).
  std::vector<std::string> Tables() const;
  // Whether the cache reads and writes a file.
  bool Kept() const { return dir_.Get() >= 0; }

 private:
  struct Record {
    std::vector<std::string> tables;
    std::vector<Facts> facts;
    ComposedText out;
  };
  void Load();
  bool Add(const char* payload, size_t size);
  int OpenFile(int flags) const;
  void RemoveStale() const;

  mutable std::mutex mutex_;
  rtl::TFd dir_;   // the folder, opened; none: nothing is kept on disk
  rtl::TFd file_;  // the file appended to, opened at the first record kept
  bool full_ = false;
  size_t size_ = 0;  // the file's bytes as read and appended
  std::string name_;
  std::unordered_map<std::string, std::vector<Record>> records_;
};

}  // namespace db::ora
