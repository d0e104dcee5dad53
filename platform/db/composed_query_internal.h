// The rewrite of a print's query (composed_query.h) as its files share it:
// the arena of its nodes, the helpers that make, copy, compare and read
// them, and the Rewriter. As the server's parse analysis keeps the walk of a
// query and its clauses apart from its rules for expressions, the
// Rewriter's walk (WITH, FROM, the keys, the select list, the sorts,
// DISTINCT, set operations) is composed_query.cpp's and its composing rules
// of values (which values are texts, which comparisons compose, how each
// side is composed) composed_query_rules.cpp's; the names they read are
// resolved by composed_scope.h.
#pragma once

#include <pg_query/pg_query.pb-c.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/composed_query.h"
#include "platform/db/composed_scope.h"
#include "platform/db/pb_fields.h"

namespace db::ora::rewrite {

// How deep the messages of a parse tree may nest (a Node, the expression it
// holds, the Node of its operand, ...): some ten times what a print's query
// reaches (about fifty), and little of the stack for the recursion of
// protobuf-c's unpacking (about a kilobyte a message), the rewrite and the
// deparser. A deeper text runs as written.
constexpr size_t kMaxTreeDepth = 500;

using PNode = PgQuery__Node;
using Msg = ProtobufCMessage;
using Select = PgQuery__SelectStmt;

// ---- Every message of one rewrite in one arena -------------------------------

class Arena {
 public:
  Arena() : allocator_{&Arena::AllocFn, &Arena::FreeFn, this} {}
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* Alloc(size_t n) {
    n = (n + 15) & ~size_t{15};
    used_ += n;
    if (n > left_) {
      const size_t size = std::max(n, kBlock);
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
      at_ = blocks_.back().get();
      left_ = size;
    }
    void* p = at_;
    at_ += n;
    left_ -= n;
    return p;
  }
  ProtobufCAllocator* Allocator() { return &allocator_; }
  // The bytes handed out so far, and whether they passed the budget set.
  size_t Used() const { return used_; }
  void SetBudget(size_t bytes) { budget_ = bytes; }
  bool Spent() const { return used_ > budget_; }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  static void* AllocFn(void* self, size_t n) { return static_cast<Arena*>(self)->Alloc(n); }
  static void FreeFn(void*, void*) {}  // all goes with the arena
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* at_ = nullptr;
  size_t left_ = 0;
  size_t used_ = 0;
  size_t budget_ = SIZE_MAX;
  ProtobufCAllocator allocator_;
};

// ---- The messages walked by their descriptors ----------------------------------

using pb::Active;
using pb::ScalarSize;

template <class T>
T& At(const Msg* m, size_t offset) {
  return *reinterpret_cast<T*>(const_cast<char*>(reinterpret_cast<const char*>(m)) + offset);
}

// Each slot of a message held by m's fields (each of a repeated field's),
// with its field, handed to `each` until it answers false; false then.
template <class Each>
bool EachChild(const Msg* m, Each&& each) {
  const ProtobufCMessageDescriptor* d = m->descriptor;
  for (unsigned i = 0; i < d->n_fields; ++i) {
    const ProtobufCFieldDescriptor& f = d->fields[i];
    if (f.type != PROTOBUF_C_TYPE_MESSAGE || !Active(m, f)) continue;
    if (f.label == PROTOBUF_C_LABEL_REPEATED) {
      const size_t n = At<size_t>(m, f.quantifier_offset);
      for (size_t k = 0; k < n; ++k)
        if (!each(f, &At<Msg**>(m, f.offset)[k])) return false;
    } else if (!each(f, &At<Msg*>(m, f.offset))) {
      return false;
    }
  }
  return true;
}

// A deep copy in the arena (composed_query.cpp).
Msg* Copy(Arena& a, const Msg* m);
PNode* Copy(Arena& a, const PNode* n);

// ---- Building nodes --------------------------------------------------------------

template <class T>
T* New(Arena& a, void (*init)(T*)) {
  T* t = static_cast<T*>(a.Alloc(sizeof(T)));
  init(t);
  return t;
}

inline PNode* NewNode(Arena& a) { return New<PNode>(a, pg_query__node__init); }

// A Node of case `c` holding `value` as its `member`.
template <class T>
PNode* Wrap(Arena& a, PgQuery__Node__NodeCase c, T* PNode::*member, T* value) {
  PNode* n = NewNode(a);
  n->node_case = c;
  n->*member = value;
  return n;
}

// Nodes made in the arena (composed_query.cpp).
char* Text(Arena& a, std::string_view s);
PNode** Array(Arena& a, const std::vector<PNode*>& v);
PNode* StringNode(Arena& a, std::string_view s);
PNode* Call(Arena& a, const char* schema, const char* name, std::vector<PNode*> args);
PNode* Column(Arena& a, std::vector<std::string_view> names, bool star = false);
PNode* SortNode(Arena& a, PNode* value, const PgQuery__SortBy* like);
PNode* Subselect(Arena& a, Select* inner, const char* alias);

// ---- Reading nodes ---------------------------------------------------------------

inline const char* StringOf(const PNode* n) {
  return n && n->node_case == PG_QUERY__NODE__NODE_STRING && n->string ? n->string->sval : nullptr;
}

inline bool Is(const PNode* n, PgQuery__Node__NodeCase c) { return n && n->node_case == c; }

// A function's name and schema ("" for none).
inline std::string_view FuncName(const PgQuery__FuncCall* f) {
  const char* s = f->n_funcname ? StringOf(f->funcname[f->n_funcname - 1]) : nullptr;
  return s ? s : "";
}
inline std::string_view FuncSchema(const PgQuery__FuncCall* f) {
  const char* s = f->n_funcname == 2 ? StringOf(f->funcname[0]) : nullptr;
  return s ? s : (f->n_funcname > 2 ? "?" : "");
}

inline bool OneOf(std::string_view s, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (s == w) return true;
  return false;
}

inline bool IsComposedCall(const PNode* n) {
  if (!Is(n, PG_QUERY__NODE__NODE_FUNC_CALL)) return false;
  const PgQuery__FuncCall* f = n->func_call;
  return OneOf(FuncName(f), {"composed", "composed_inline"}) && OneOf(FuncSchema(f), {"", "quelm_compat"}) &&
         f->n_args == 1 && !f->over && !f->agg_distinct && !f->agg_star;
}

inline bool IsStar(const PNode* n) {
  if (!Is(n, PG_QUERY__NODE__NODE_COLUMN_REF)) return false;
  const PgQuery__ColumnRef* c = n->column_ref;
  return c->n_fields > 0 && Is(c->fields[c->n_fields - 1], PG_QUERY__NODE__NODE_A_STAR);
}

// The operator an expression names ("" for none).
inline std::string_view OperatorOf(const PgQuery__AExpr* e) {
  const char* s = e->n_name ? StringOf(e->name[e->n_name - 1]) : nullptr;
  return s ? s : "";
}

// Whether a name is one of the server's common aggregates
// (composed_query.cpp); whether a value is plainly no text or a literal as
// written, whether it is NULL (composed_query_rules.cpp).
bool IsAggregateName(std::string_view name);
bool Plain(const PNode* n);
bool IsNullConst(const PNode* n);

// The name of a select item's column, whether a query gives one row of each
// group or distinct set, whether its first item is MIN or MAX
// (composed_query.cpp).
std::string ColumnName(const PgQuery__ResTarget* t);
bool GroupedOrDistinct(const Select* s);
bool GivesMinOrMax(const Select* s);

// ---- The rewrite ---------------------------------------------------------------

// What a value is after its rewrite.
struct Got {
  bool composed = false;  // a composed value
  bool involves = false;  // it reads a value that stands for rows of either form (a group, a distinct set)
  bool notText = false;   // no text: a number, a date, a truth value (a table's column of such a type included)
};

struct Key {
  PNode* written;    // the key as written, to find where it is read
  PNode* rewritten;  // as it is grouped (inside quelm_compat.composed when `composes` and not `composed`)
  bool composes = false;
  bool composed = false;  // its rewrite is a composed value (a cut): grouped, shown and compared as it is
  bool notText = false;   // no text as a whole (a test, a number), the texts it compares inside composed
  bool regrouped = false;  // grouped otherwise than written (the texts it compares inside composed)
};

using scope::Columns;
using scope::ColumnSet;
using scope::FromItem;
using scope::Resolved;

struct Scope : scope::Level {
  Scope* Outer() const { return static_cast<Scope*>(outer); }
  Scope* groupedOuter = nullptr;  // the grouped query whose groups its values are read by
  std::vector<Key> keys;
  std::unordered_map<std::string, std::vector<size_t>> keysByColumn;
  std::unordered_map<size_t, std::vector<size_t>> keysByHash;
  bool grouped = false;
  bool readsGroups = false;  // in the part read after grouping (select list, HAVING, ORDER BY)
};

struct Ctx {
  bool compare = false;      // an operand of a comparison
  bool inAggregate = false;  // an aggregate's argument: the rows, not the groups
};

enum class Role { Top, Sub, Arm };

class Rewriter {
 public:
  // `tables`: the columns of the tables the text names, by QuotedName.
  Rewriter(Arena& a, const std::vector<ResultColumn>* columns, bool ownOrder,
           std::unordered_map<std::string, Columns> tables)
      : a_(a), columns_(columns), ownOrder_(ownOrder), tables_(std::move(tables)) {}

  bool unsound = false;
  bool changed = false;
  bool needsColumns = false;
  // A shape it does not know to be sound: the text runs as written.
  void Refuse() { unsound = true; }

  void Query(Select* s, Scope* outer, Scope* groupedOuter, Role role, bool composeOutput);

 private:
  Arena& a_;
  const std::vector<ResultColumn>* columns_;
  bool ownOrder_;
  size_t depth_ = 0;

  // Whether the rewrite is over: a shape it does not know to be sound, its
  // nodes made and copied past the arena's budget (each ORDER BY of a select
  // item and each MIN or MAX of a text copies it: nested, the copies would
  // multiply), or its recursion past the depth of any tree it is given.
  bool Stopped() {
    if (!unsound && (a_.Spent() || depth_ > kMaxTreeDepth)) Refuse();
    return unsound;
  }
  struct Deeper {
    explicit Deeper(Rewriter& r) : r(r) { ++r.depth_; }
    ~Deeper() { --r.depth_; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
    Rewriter& r;
  };
  std::unordered_map<std::string, Columns> tables_;
  // What the rewrite told of an item of a SELECT's list.
  struct Item {
    bool notText = false;
    bool fed = false;  // it reads a value that stands for rows of either form
  };
  std::unordered_map<const Select*, std::vector<Item>> items_;  // of each SELECT rewritten

  // A sort item tied to the select list: the item it reads (-1: its own
  // value), or a column of a "*" (`star`: its position in the result).
  struct Sort {
    PNode* node;
    long item = -1;
    long star = -1;
  };

  // The level's items as what is read now stands, LATERAL or not; as before
  // when it goes.
  struct Lateral {
    Lateral(Scope& sc, bool lateral) : sc(sc), was(sc.lateral) { sc.lateral = lateral; }
    ~Lateral() { sc.lateral = was; }
    Lateral(const Lateral&) = delete;
    Lateral& operator=(const Lateral&) = delete;
    Scope& sc;
    bool was;
  };

  // Whether the values one of which a choice gives are all no text.
  struct Results {
    bool all = true, any = false;
    void Add(const PNode* v, const Got& g) {
      if (IsNullConst(v)) return;
      all = all && g.notText;
      any = true;
    }
    bool NotText() const { return all && any; }
  };

  // The walk of a query and its clauses (composed_query.cpp).
  void Deparsable(PNode*& n);
  void With(PgQuery__WithClause* w, Scope& sc);
  void SetOperation(Select* s, Scope* outer, Scope* groupedOuter, Role role, bool composeOutput);
  bool SetColumns(const Select* s, Role role, std::vector<std::string>& names, std::vector<bool>& text);
  void SetOrder(Select* s, Role role, bool composedColumns);
  static long SetColumnOf(const PNode* n, const std::vector<std::string>& names);
  void Block(Select* s, Scope* outer, Scope* groupedOuter, Role role, bool composeOutput);
  void From(PNode** slot, Scope& sc);
  static Columns ItemColumns(const Select* q);
  Item ItemOf(const Select* first, size_t k) const;
  bool ItemNotText(const Select* first, size_t k) const;
  static std::vector<const Select*> Arms(const Select* q);
  Item ItemOf(const std::vector<const Select*>& arms, size_t k) const;
  Columns TypedColumns(Columns columns, const std::vector<const Select*>& arms) const;
  static Columns Renamed(Columns columns, PNode** names, size_t n);
  static Resolved Resolve(const PNode* n, const Scope* sc);
  static bool SameColumn(const PNode* c, const Scope& cs, const PNode* k, const Scope& ks);
  void Keys(Select* s, Scope& sc);
  static const Key* KeyOf(const PNode* n, const Scope& at, const Scope& sc);
  void Sorts(Select* s, Role role, std::vector<Sort>& sorts, std::vector<PNode*>& written);
  PNode* SortValue(const Sort& sort, const std::vector<PNode*>& written, const Select* s);
  void Order(const Select* s, Scope& sc, std::vector<Sort>& sorts, const std::vector<PNode*>& written);
  void Distinct(Select* s, Scope& sc, const std::vector<Sort>& sorts, const std::vector<PNode*>& written);
  void StoredFirst(Select* s);
  static void Inputs(Msg* m, const std::function<void(PNode**)>& each);
  Got Target(PgQuery__ResTarget* t, Scope& sc, bool composeOutput);
  void Window(PgQuery__WindowDef* w, Scope& sc);

  // The composing rules of values (composed_query_rules.cpp).
  PNode* Composed(PNode* n);
  void Compose(PNode** slot, const Got& g);
  Got Expr(PNode** slot, Scope& sc, Ctx ctx);
  Got Choice(PNode** values, size_t n, Scope& sc, Ctx ctx);
  Got Case(PgQuery__CaseExpr* c, Scope& sc, Ctx ctx);
  Got Children(Msg* m, Scope& sc, Ctx ctx);
  Got ColumnRef(PNode** slot, Scope& sc, Ctx ctx);
  Got Func(PNode** slot, Scope& sc, Ctx ctx);
  static bool Arithmetic(std::string_view op);
  Got Operator(PgQuery__AExpr* e, Scope& sc, Ctx ctx);
  void CompareSides(const std::vector<PNode**>& sides, Scope& sc, Ctx ctx, bool compares);
  static std::vector<PgQuery__RowExpr*> RowsCompared(const PgQuery__AExpr* e);
  static PgQuery__FuncCall* PatternEscape(const PgQuery__AExpr* e);
  static bool ComparesTexts(const PgQuery__AExpr* e);
  static bool IsTextLiteral(const PNode* n);
  void CompareComposed(const std::vector<PNode**>& sides, const std::vector<Got>& got, bool involves);
  void ComposeSide(PNode** side, const Got& g, bool involves);
  void ComposeLiteral(PNode* n);
  bool ComposeItem(Select* q, size_t k);
  Got SubLink(PgQuery__SubLink* l, Scope& sc, Ctx ctx);
};

}  // namespace db::ora::rewrite
