#include "platform/db/composed_query.h"

#include <pg_query.h>
#include <pg_query/pg_query.pb-c.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/db/composed_query_internal.h"
#include "platform/db/composed_scan.h"
#include "platform/db/composed_scope.h"
#include "platform/db/pb_fields.h"
#include "platform/db/pb_json.h"
#include "platform/db/pb_pack.h"
#include "platform/db/pg_tree.h"

namespace db::ora {

namespace {

using rewrite::kMaxTreeDepth;

// The bound TextDepth gives the parser: TextDepth counts a level for each
// operator character and keyword, so a text of kMaxTreeDepth levels reads
// as some more than that. The parser's own recursion takes a few hundred
// bytes a level.
constexpr size_t kMaxTextDepth = 4 * kMaxTreeDepth;
// The nodes the rewrite makes and copies, as bytes of its arena: this many
// times the bytes of the tree it was given, and some over.
constexpr size_t kWorkPerByte = 8;
constexpr size_t kWorkSlack = 64 * 1024;

}  // namespace

namespace rewrite {

namespace {

bool IsLocation(const ProtobufCFieldDescriptor& f) {
  return f.type == PROTOBUF_C_TYPE_INT32 && f.name[0] == 'l' && std::strcmp(f.name, "location") == 0;
}

}  // namespace

// A deep copy; strings and numbers are shared (never changed). Past the
// arena's budget, an empty message in place of each part (the rewrite is
// over then: its tree is dropped).
Msg* Copy(Arena& a, const Msg* m) {
  if (!m) return nullptr;
  const ProtobufCMessageDescriptor* d = m->descriptor;
  auto* c = static_cast<Msg*>(a.Alloc(d->sizeof_message));
  if (a.Spent()) {
    protobuf_c_message_init(d, c);
    return c;
  }
  std::memcpy(static_cast<void*>(c), m, d->sizeof_message);
  for (unsigned i = 0; i < d->n_fields; ++i) {
    const ProtobufCFieldDescriptor& f = d->fields[i];
    if (f.type != PROTOBUF_C_TYPE_MESSAGE || !Active(m, f)) continue;
    if (f.label == PROTOBUF_C_LABEL_REPEATED) {
      const size_t n = At<size_t>(c, f.quantifier_offset);
      Msg** from = At<Msg**>(c, f.offset);
      Msg** to = n ? static_cast<Msg**>(a.Alloc(n * sizeof(Msg*))) : nullptr;
      for (size_t k = 0; k < n; ++k) to[k] = Copy(a, from[k]);
      At<Msg**>(c, f.offset) = to;
    } else {
      Msg*& slot = At<Msg*>(c, f.offset);
      slot = Copy(a, slot);
    }
  }
  return c;
}

PNode* Copy(Arena& a, const PNode* n) { return reinterpret_cast<PNode*>(Copy(a, &n->base)); }

// Same and Hash are this file's alone: kept of internal linkage, they are
// compiled for their callers here (the read-back of every rewrite compares
// whole trees; as a function any file may call, Same costs a third more).
namespace {

bool SameText(const char* x, const char* y) { return x == y || (x && y && std::strcmp(x, y) == 0); }

// The message a Node holds (most messages of a tree are Nodes, each with
// one member set of its some two hundred): its slot, found by the member's
// number; nullptr for an empty Node or another message.
Msg* const* NodeMember(const Msg* m) {
  if (m->descriptor != &pg_query__node__descriptor) return nullptr;
  const auto* n = reinterpret_cast<const PNode*>(m);
  if (n->node_case == PG_QUERY__NODE__NODE__NOT_SET) return nullptr;
  const ProtobufCFieldDescriptor* f = protobuf_c_message_descriptor_get_field(m->descriptor, n->node_case);
  return f && f->type == PROTOBUF_C_TYPE_MESSAGE ? &At<Msg*>(m, f->offset) : nullptr;
}

// The same tree, wherever each part was written.
bool Same(const Msg* a, const Msg* b) {
  if (a == b) return true;
  if (!a || !b || a->descriptor != b->descriptor) return false;
  if (a->descriptor == &pg_query__node__descriptor) {
    if (reinterpret_cast<const PNode*>(a)->node_case != reinterpret_cast<const PNode*>(b)->node_case) return false;
    Msg* const* x = NodeMember(a);
    return !x || Same(*x, *NodeMember(b));
  }
  const ProtobufCMessageDescriptor* d = a->descriptor;
  for (unsigned i = 0; i < d->n_fields; ++i) {
    const ProtobufCFieldDescriptor& f = d->fields[i];
    if (IsLocation(f)) continue;
    if (f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF) {
      if (At<uint32_t>(a, f.quantifier_offset) != At<uint32_t>(b, f.quantifier_offset)) return false;
      if (!Active(a, f)) continue;
    }
    if (f.label == PROTOBUF_C_LABEL_REPEATED) {
      const size_t n = At<size_t>(a, f.quantifier_offset);
      if (n != At<size_t>(b, f.quantifier_offset)) return false;
      if (f.type == PROTOBUF_C_TYPE_MESSAGE) {
        Msg** x = At<Msg**>(a, f.offset);
        Msg** y = At<Msg**>(b, f.offset);
        for (size_t k = 0; k < n; ++k)
          if (!Same(x[k], y[k])) return false;
      } else if (f.type == PROTOBUF_C_TYPE_STRING) {
        char** x = At<char**>(a, f.offset);
        char** y = At<char**>(b, f.offset);
        for (size_t k = 0; k < n; ++k)
          if (!SameText(x[k], y[k])) return false;
      } else if (n && std::memcmp(At<void*>(a, f.offset), At<void*>(b, f.offset), n * ScalarSize(f.type)) != 0) {
        return false;
      }
      continue;
    }
    switch (f.type) {
      case PROTOBUF_C_TYPE_MESSAGE:
        if (!Same(At<Msg*>(a, f.offset), At<Msg*>(b, f.offset))) return false;
        break;
      case PROTOBUF_C_TYPE_STRING:
        if (!SameText(At<char*>(a, f.offset), At<char*>(b, f.offset))) return false;
        break;
      case PROTOBUF_C_TYPE_BYTES: {
        const auto& x = At<ProtobufCBinaryData>(a, f.offset);
        const auto& y = At<ProtobufCBinaryData>(b, f.offset);
        if (x.len != y.len || (x.len && std::memcmp(x.data, y.data, x.len) != 0)) return false;
        break;
      }
      default:
        if (std::memcmp(reinterpret_cast<const char*>(a) + f.offset, reinterpret_cast<const char*>(b) + f.offset,
                        ScalarSize(f.type)) != 0)
          return false;
    }
  }
  return true;
}

bool Same(const PNode* a, const PNode* b) { return Same(&a->base, &b->base); }

// A hash of the tree that Same trees share.
size_t Hash(const Msg* m) {
  if (!m) return 0x51;
  size_t h = std::hash<const void*>{}(m->descriptor);
  const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  if (m->descriptor == &pg_query__node__descriptor) {
    if (Msg* const* member = NodeMember(m)) mix(Hash(*member));
    return h;
  }
  const ProtobufCMessageDescriptor* d = m->descriptor;
  for (unsigned i = 0; i < d->n_fields; ++i) {
    const ProtobufCFieldDescriptor& f = d->fields[i];
    if (IsLocation(f) || !Active(m, f) || f.label == PROTOBUF_C_LABEL_REPEATED) {
      if (f.label == PROTOBUF_C_LABEL_REPEATED && f.type == PROTOBUF_C_TYPE_MESSAGE) {
        const size_t n = At<size_t>(m, f.quantifier_offset);
        for (size_t k = 0; k < n; ++k) mix(Hash(At<Msg**>(m, f.offset)[k]));
      }
      continue;
    }
    if (f.type == PROTOBUF_C_TYPE_MESSAGE) {
      mix(Hash(At<Msg*>(m, f.offset)));
    } else if (f.type == PROTOBUF_C_TYPE_STRING) {
      const char* s = At<char*>(m, f.offset);
      mix(std::hash<std::string_view>{}(s ? s : ""));
    }
  }
  return h;
}

}  // namespace

// ---- Building nodes --------------------------------------------------------------

char* Text(Arena& a, std::string_view s) {
  char* p = static_cast<char*>(a.Alloc(s.size() + 1));
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

PNode** Array(Arena& a, const std::vector<PNode*>& v) {
  if (v.empty()) return nullptr;
  auto** p = static_cast<PNode**>(a.Alloc(v.size() * sizeof(PNode*)));
  for (size_t i = 0; i < v.size(); ++i) p[i] = v[i];
  return p;
}

PNode* StringNode(Arena& a, std::string_view s) {
  auto* str = New<PgQuery__String>(a, pg_query__string__init);
  str->sval = Text(a, s);
  return Wrap(a, PG_QUERY__NODE__NODE_STRING, &PNode::string, str);
}

PNode* Call(Arena& a, const char* schema, const char* name, std::vector<PNode*> args) {
  auto* fc = New<PgQuery__FuncCall>(a, pg_query__func_call__init);
  std::vector<PNode*> names;
  if (schema) names.push_back(StringNode(a, schema));
  names.push_back(StringNode(a, name));
  fc->n_funcname = names.size();
  fc->funcname = Array(a, names);
  fc->n_args = args.size();
  fc->args = Array(a, args);
  fc->funcformat = PG_QUERY__COERCION_FORM__COERCE_EXPLICIT_CALL;
  fc->location = -1;
  return Wrap(a, PG_QUERY__NODE__NODE_FUNC_CALL, &PNode::func_call, fc);
}

PNode* Column(Arena& a, std::vector<std::string_view> names, bool star) {
  auto* c = New<PgQuery__ColumnRef>(a, pg_query__column_ref__init);
  std::vector<PNode*> fields;
  for (std::string_view s : names) fields.push_back(StringNode(a, s));
  if (star) {
    auto* every = New<PgQuery__AStar>(a, pg_query__a__star__init);
    fields.push_back(Wrap(a, PG_QUERY__NODE__NODE_A_STAR, &PNode::a_star, every));
  }
  c->n_fields = fields.size();
  c->fields = Array(a, fields);
  c->location = -1;
  return Wrap(a, PG_QUERY__NODE__NODE_COLUMN_REF, &PNode::column_ref, c);
}

PNode* SortNode(Arena& a, PNode* value, const PgQuery__SortBy* like) {
  auto* sb = New<PgQuery__SortBy>(a, pg_query__sort_by__init);
  sb->node = value;
  sb->sortby_dir = like ? like->sortby_dir : PG_QUERY__SORT_BY_DIR__SORTBY_DEFAULT;
  sb->sortby_nulls = like ? like->sortby_nulls : PG_QUERY__SORT_BY_NULLS__SORTBY_NULLS_DEFAULT;
  sb->location = -1;
  return Wrap(a, PG_QUERY__NODE__NODE_SORT_BY, &PNode::sort_by, sb);
}

// A FROM item: `inner` as a sub-select under `alias`.
PNode* Subselect(Arena& a, Select* inner, const char* alias) {
  PNode* innerNode = Wrap(a, PG_QUERY__NODE__NODE_SELECT_STMT, &PNode::select_stmt, inner);
  auto* sub = New<PgQuery__RangeSubselect>(a, pg_query__range_subselect__init);
  sub->subquery = innerNode;
  sub->alias = New<PgQuery__Alias>(a, pg_query__alias__init);
  sub->alias->aliasname = Text(a, alias);
  return Wrap(a, PG_QUERY__NODE__NODE_RANGE_SUBSELECT, &PNode::range_subselect, sub);
}

// ---- Reading nodes ---------------------------------------------------------------

bool IsAggregateName(std::string_view name) {
  return OneOf(name, {"count", "sum", "avg", "min", "max", "stddev", "variance", "string_agg", "array_agg",
                      "bool_and", "bool_or", "every", "listagg", "median", "stddev_pop", "stddev_samp", "var_pop",
                      "var_samp", "json_agg", "jsonb_agg"});
}

namespace {

// The aggregates the server and its extensions know besides
// IsAggregateName's (a window function needs OVER, an ordered-set aggregate
// WITHIN GROUP: those are told by their call).
const char* const kRarerAggregates[] = {
    "bit_and",    "bit_or",          "bit_xor",          "corr",           "covar_pop",
    "covar_samp", "json_object_agg", "jsonb_object_agg", "range_agg",      "range_intersect_agg",
    "regr_avgx",  "regr_avgy",       "regr_count",       "regr_intercept", "regr_r2",
    "regr_slope", "regr_sxx",        "regr_sxy",         "regr_syy",       "xmlagg",
    "wm_concat"};

bool IsAnyAggregateName(std::string_view name) {
  if (IsAggregateName(name)) return true;
  for (const char* w : kRarerAggregates)
    if (name == w) return true;
  return false;
}

// Whether a value is made of its row's columns alone: columns, parameters,
// constants, operators and the server's and the dialect's own functions, no
// aggregate, window or sub-query; the same columns give it the same value.
bool OfColumns(const Msg* m) {
  if (!m) return true;
  const ProtobufCMessageDescriptor* d = m->descriptor;
  if (d == &pg_query__func_call__descriptor) {
    const auto* f = reinterpret_cast<const PgQuery__FuncCall*>(m);
    if (f->over || f->agg_star || f->agg_distinct || f->n_agg_order || f->agg_filter || f->agg_within_group ||
        !OneOf(FuncSchema(f), {"", "pg_catalog", "quelm_compat"}) || IsAnyAggregateName(FuncName(f)))
      return false;
  } else if (d != &pg_query__node__descriptor && d != &pg_query__column_ref__descriptor &&
             d != &pg_query__a__const__descriptor && d != &pg_query__param_ref__descriptor &&
             d != &pg_query__a__expr__descriptor && d != &pg_query__type_cast__descriptor &&
             d != &pg_query__type_name__descriptor && d != &pg_query__case_expr__descriptor &&
             d != &pg_query__case_when__descriptor && d != &pg_query__coalesce_expr__descriptor &&
             d != &pg_query__min_max_expr__descriptor && d != &pg_query__null_test__descriptor &&
             d != &pg_query__boolean_test__descriptor && d != &pg_query__bool_expr__descriptor &&
             d != &pg_query__sqlvalue_function__descriptor && d != &pg_query__collate_clause__descriptor &&
             d != &pg_query__list__descriptor && d != &pg_query__string__descriptor &&
             d != &pg_query__integer__descriptor && d != &pg_query__float__descriptor &&
             d != &pg_query__boolean__descriptor && d != &pg_query__bit_string__descriptor &&
             d != &pg_query__sort_by__descriptor && d != &pg_query__a__star__descriptor) {
    return false;
  }
  return EachChild(m, [](const ProtobufCFieldDescriptor&, Msg** slot) { return OfColumns(*slot); });
}

// Whether a value draws a new value each time it is read: read twice (its
// select item and its sort), it would give two.
bool Draws(const Msg* m) {
  if (!m) return false;
  if (m->descriptor == &pg_query__func_call__descriptor) {
    const auto* f = reinterpret_cast<const PgQuery__FuncCall*>(m);
    if (OneOf(FuncName(f), {"nextval", "currval", "setval", "random", "clock_timestamp", "rownum", "timeofday"}))
      return true;
  }
  if (m->descriptor == &pg_query__select_stmt__descriptor) return false;
  return !EachChild(m, [](const ProtobufCFieldDescriptor&, Msg** slot) { return !Draws(*slot); });
}

// The name the server gives a select item without one (its
// FigureColname): 2 a name of its own, 1 one from its type, 0 none.
int FigureName(const PNode* n, std::string& name);

int FigureNameOfSelect(const Select* s, std::string& name) {
  while (s && s->op != PG_QUERY__SET_OPERATION__SETOP_NONE) s = s->larg;
  if (!s || s->n_target_list == 0 || !Is(s->target_list[0], PG_QUERY__NODE__NODE_RES_TARGET)) return 0;
  const PgQuery__ResTarget* t = s->target_list[0]->res_target;
  if (t->name && *t->name) {
    name = t->name;
    return 2;
  }
  if (FigureName(t->val, name) == 0) name = "?column?";
  return 2;
}

int FigureName(const PNode* n, std::string& name) {
  if (!n) return 0;
  switch (n->node_case) {
    case PG_QUERY__NODE__NODE_COLUMN_REF: {
      const PgQuery__ColumnRef* c = n->column_ref;
      for (size_t i = c->n_fields; i-- > 0;)
        if (const char* s = StringOf(c->fields[i])) {
          name = s;
          return 2;
        }
      return 0;
    }
    case PG_QUERY__NODE__NODE_A_INDIRECTION: {
      const PgQuery__AIndirection* ind = n->a_indirection;
      for (size_t i = ind->n_indirection; i-- > 0;)
        if (const char* s = StringOf(ind->indirection[i])) {
          name = s;
          return 2;
        }
      return FigureName(ind->arg, name);
    }
    case PG_QUERY__NODE__NODE_FUNC_CALL:
      name = std::string(FuncName(n->func_call));
      return 2;
    case PG_QUERY__NODE__NODE_A_EXPR:
      if (n->a_expr->kind == PG_QUERY__A__EXPR__KIND__AEXPR_NULLIF) {
        name = "nullif";
        return 2;
      }
      return 0;
    case PG_QUERY__NODE__NODE_TYPE_CAST: {
      const int strength = FigureName(n->type_cast->arg, name);
      const PgQuery__TypeName* t = n->type_cast->type_name;
      if (strength <= 1 && t && t->n_names) {
        if (const char* s = StringOf(t->names[t->n_names - 1])) {
          name = s;
          return 1;
        }
      }
      return strength;
    }
    case PG_QUERY__NODE__NODE_COLLATE_CLAUSE: return FigureName(n->collate_clause->arg, name);
    case PG_QUERY__NODE__NODE_GROUPING_FUNC: name = "grouping"; return 2;
    case PG_QUERY__NODE__NODE_SUB_LINK:
      switch (n->sub_link->sub_link_type) {
        case PG_QUERY__SUB_LINK_TYPE__EXISTS_SUBLINK: name = "exists"; return 2;
        case PG_QUERY__SUB_LINK_TYPE__ARRAY_SUBLINK: name = "array"; return 2;
        case PG_QUERY__SUB_LINK_TYPE__EXPR_SUBLINK:
          return Is(n->sub_link->subselect, PG_QUERY__NODE__NODE_SELECT_STMT)
                     ? FigureNameOfSelect(n->sub_link->subselect->select_stmt, name)
                     : 0;
        default: return 0;
      }
    case PG_QUERY__NODE__NODE_CASE_EXPR: {
      const int strength = FigureName(n->case_expr->defresult, name);
      if (strength <= 1) {
        name = "case";
        return 1;
      }
      return strength;
    }
    case PG_QUERY__NODE__NODE_A_ARRAY_EXPR: name = "array"; return 2;
    case PG_QUERY__NODE__NODE_ROW_EXPR: name = "row"; return 2;
    case PG_QUERY__NODE__NODE_COALESCE_EXPR: name = "coalesce"; return 2;
    case PG_QUERY__NODE__NODE_MIN_MAX_EXPR:
      name = n->min_max_expr->op == PG_QUERY__MIN_MAX_OP__IS_GREATEST ? "greatest" : "least";
      return 2;
    case PG_QUERY__NODE__NODE_SQLVALUE_FUNCTION:
      switch (n->sqlvalue_function->op) {
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_DATE: name = "current_date"; return 2;
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_TIME:
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_TIME_N: name = "current_time"; return 2;
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_TIMESTAMP:
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_TIMESTAMP_N: name = "current_timestamp"; return 2;
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_LOCALTIME:
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_LOCALTIME_N: name = "localtime"; return 2;
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_LOCALTIMESTAMP:
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_LOCALTIMESTAMP_N: name = "localtimestamp"; return 2;
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_ROLE: name = "current_role"; return 2;
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_USER: name = "current_user"; return 2;
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_USER: name = "user"; return 2;
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_SESSION_USER: name = "session_user"; return 2;
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_CATALOG: name = "current_catalog"; return 2;
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_SCHEMA: name = "current_schema"; return 2;
        default: return 0;
      }
    default: return 0;
  }
}

}  // namespace

// The name of a select item's column.
std::string ColumnName(const PgQuery__ResTarget* t) {
  if (t->name && *t->name) return t->name;
  std::string name;
  if (FigureName(t->val, name) == 0) name = "?column?";
  return name;
}

namespace {

const Select* FirstArm(const Select* s) {
  while (s && s->op != PG_QUERY__SET_OPERATION__SETOP_NONE) s = s->larg;
  return s;
}

}  // namespace

// Whether a query gives one row of each group or distinct set of values
// (a value of it stands for rows stored in either form).
bool GroupedOrDistinct(const Select* s) {
  if (!s) return false;
  if (s->op != PG_QUERY__SET_OPERATION__SETOP_NONE)
    return !s->all || GroupedOrDistinct(s->larg) || GroupedOrDistinct(s->rarg);
  return s->n_group_clause > 0 || s->n_distinct_clause > 0;
}

// Whether the first item of a query is MIN or MAX of something.
bool GivesMinOrMax(const Select* s) {
  s = FirstArm(s);
  if (!s || s->n_target_list == 0 || !Is(s->target_list[0], PG_QUERY__NODE__NODE_RES_TARGET)) return false;
  const PNode* v = s->target_list[0]->res_target->val;
  return Is(v, PG_QUERY__NODE__NODE_FUNC_CALL) && OneOf(FuncName(v->func_call), {"min", "max"});
}

// ---- The walk of a query and its clauses -------------------------------------

namespace {

// A table's name as the catalog takes it: its parts quoted.
std::string QuotedName(const PgQuery__RangeVar* r) {
  std::string out;
  for (const char* part : {r->schemaname, r->relname}) {
    if (!part || !*part) continue;
    if (!out.empty()) out += '.';
    out += QuoteIdent(part);
  }
  return out;
}

// The tables a tree names in FROM, each once: not a bare name where a WITH
// query of that name is seen (`with`, the names seen there).
void Tables(const Msg* m, std::vector<std::string>& tables, std::vector<std::string_view>& with,
            std::unordered_set<std::string>& seen) {
  if (!m) return;
  if (m->descriptor == &pg_query__range_var__descriptor) {
    const auto* r = reinterpret_cast<const PgQuery__RangeVar*>(m);
    if (!r->relname) return;
    if ((!r->schemaname || !*r->schemaname) && std::find(with.begin(), with.end(), r->relname) != with.end()) return;
    if (seen.insert(QuotedName(r)).second) tables.push_back(QuotedName(r));
    return;
  }
  if (m->descriptor == &pg_query__locking_clause__descriptor) return;  // it names FROM items, not tables
  if (m->descriptor == &pg_query__node__descriptor) {
    if (Msg* const* member = NodeMember(m)) Tables(*member, tables, with, seen);
    return;
  }
  const PgQuery__WithClause* w =
      m->descriptor == &pg_query__select_stmt__descriptor ? reinterpret_cast<const Select*>(m)->with_clause : nullptr;
  const size_t mark = with.size();
  if (w) {
    // each WITH query sees those before it; the rest of its SELECT all of them
    for (size_t i = 0; i < w->n_ctes; ++i) {
      if (!Is(w->ctes[i], PG_QUERY__NODE__NODE_COMMON_TABLE_EXPR)) continue;
      const PgQuery__CommonTableExpr* c = w->ctes[i]->common_table_expr;
      Tables(c->ctequery ? &c->ctequery->base : nullptr, tables, with, seen);
      if (c->ctename) with.emplace_back(c->ctename);
    }
  }
  EachChild(m, [&](const ProtobufCFieldDescriptor&, Msg** slot) {
    if (!w || *slot != &w->base) Tables(*slot, tables, with, seen);
    return true;
  });
  with.resize(mark);
}

}  // namespace

void Rewriter::Query(Select* s, Scope* outer, Scope* groupedOuter, Role role, bool composeOutput) {
  if (Stopped() || !s) return;
  const Deeper deeper(*this);
  Deparsable(s->limit_count);
  Deparsable(s->limit_offset);
  if (s->op == PG_QUERY__SET_OPERATION__SETOP_NONE && !s->n_values_lists) {
    Block(s, outer, groupedOuter, role, composeOutput);
    return;
  }
  // a set operation's WITH queries are seen by its arms
  Scope withs;
  withs.outer = outer;
  withs.groupedOuter = groupedOuter;
  if (s->with_clause) {
    With(s->with_clause, withs);
    outer = &withs;
  }
  if (s->n_values_lists) {
    if (composeOutput) {
      Refuse();
      return;
    }
    Scope sc;
    sc.outer = outer;
    sc.groupedOuter = groupedOuter;
    for (size_t i = 0; i < s->n_values_lists; ++i)
      if (Is(s->values_lists[i], PG_QUERY__NODE__NODE_LIST))
        for (size_t k = 0; k < s->values_lists[i]->list->n_items; ++k)
          Expr(&s->values_lists[i]->list->items[k], sc, {});
    return;
  }
  SetOperation(s, outer, groupedOuter, role, composeOutput);
}

// A row limit the deparser writes only as an expression of its own
// (GREATEST, COALESCE, CASE, ...): cast to the number it is.
void Rewriter::Deparsable(PNode*& n) {
  if (!n || Is(n, PG_QUERY__NODE__NODE_A_CONST) || Is(n, PG_QUERY__NODE__NODE_PARAM_REF) ||
      Is(n, PG_QUERY__NODE__NODE_FUNC_CALL) || Is(n, PG_QUERY__NODE__NODE_TYPE_CAST) ||
      Is(n, PG_QUERY__NODE__NODE_A_EXPR) || Is(n, PG_QUERY__NODE__NODE_COLUMN_REF))
    return;
  auto* cast = New<PgQuery__TypeCast>(a_, pg_query__type_cast__init);
  cast->arg = n;
  cast->type_name = New<PgQuery__TypeName>(a_, pg_query__type_name__init);
  cast->type_name->n_names = 2;
  cast->type_name->names = Array(a_, {StringNode(a_, "pg_catalog"), StringNode(a_, "numeric")});
  cast->type_name->typemod = -1;
  cast->type_name->location = -1;
  cast->location = -1;
  n = Wrap(a_, PG_QUERY__NODE__NODE_TYPE_CAST, &PNode::type_cast, cast);
}

// The WITH queries of the level `sc`, each seen by those after it.
void Rewriter::With(PgQuery__WithClause* w, Scope& sc) {
  if (w->recursive) {
    Refuse();
    return;
  }
  for (size_t i = 0; i < w->n_ctes; ++i) {
    if (!Is(w->ctes[i], PG_QUERY__NODE__NODE_COMMON_TABLE_EXPR)) continue;
    PgQuery__CommonTableExpr* c = w->ctes[i]->common_table_expr;
    if (!Is(c->ctequery, PG_QUERY__NODE__NODE_SELECT_STMT)) {
      Refuse();
      return;
    }
    Select* q = c->ctequery->select_stmt;
    const std::string name = c->ctename ? c->ctename : "";
    const Columns columns = Renamed(ItemColumns(q), c->aliascolnames, c->n_aliascolnames);
    const bool fed = GroupedOrDistinct(q);
    const std::vector<const Select*> arms = Arms(q);
    Query(q, &sc, sc.groupedOuter, Role::Sub, false);
    sc.with.push_back({name, fed, TypedColumns(columns, arms)});
  }
}

// ---- Set operations ----

void Rewriter::SetOperation(Select* s, Scope* outer, Scope* groupedOuter, Role role, bool composeOutput) {
  // every set operation but UNION ALL compares its rows
  const bool distinct = !s->all || s->op != PG_QUERY__SET_OPERATION__SETOP_UNION;
  Query(s->larg, outer, groupedOuter, Role::Arm, composeOutput || distinct);
  Query(s->rarg, outer, groupedOuter, Role::Arm, composeOutput || distinct);
  if (unsound || s->n_sort_clause == 0 || (role == Role::Top && ownOrder_)) return;
  SetOrder(s, role, composeOutput || distinct);
}

// The names of a set operation's columns and whether each may be a text;
// false when "*" hides them.
bool Rewriter::SetColumns(const Select* s, Role role, std::vector<std::string>& names, std::vector<bool>& text) {
  if (role == Role::Top && columns_) {
    for (const ResultColumn& c : *columns_) {
      names.push_back(c.name);
      text.push_back(c.text);
    }
    return true;
  }
  const Select* first = FirstArm(s);
  for (size_t i = 0; i < first->n_target_list; ++i) {
    const PgQuery__ResTarget* t = first->target_list[i]->res_target;
    if (IsStar(t->val)) return false;
    names.push_back(ColumnName(t));
    text.push_back(!ItemNotText(first, i));
  }
  return true;
}

// A set operation's ORDER BY names its columns: the whole is read as a
// sub-query and sorted by them composed (`composedColumns`: its arms give
// them composed already).
void Rewriter::SetOrder(Select* s, Role role, bool composedColumns) {
  std::vector<std::string> names;
  std::vector<bool> text;
  if (!SetColumns(s, role, names, text)) {
    if (role == Role::Top)
      needsColumns = true;
    else
      Refuse();
    return;
  }
  if (s->n_locking_clause) {
    Refuse();
    return;
  }
  std::vector<PNode*> order;
  for (size_t i = 0; i < s->n_sort_clause; ++i) {
    PgQuery__SortBy* sb = s->sort_clause[i]->sort_by;
    const long k = SetColumnOf(sb->node, names);
    if (k < 0) {
      Refuse();
      return;
    }
    if (!text[static_cast<size_t>(k)]) {
      order.push_back(s->sort_clause[i]);
      continue;
    }
    PNode* column = Column(a_, {"quelm_conjunto", names[static_cast<size_t>(k)]});
    order.push_back(SortNode(a_, composedColumns ? column : Composed(column), sb));
  }
  auto* inner = New<Select>(a_, pg_query__select_stmt__init);
  *inner = *s;
  inner->n_sort_clause = 0;
  inner->sort_clause = nullptr;
  inner->limit_count = nullptr;
  inner->limit_offset = nullptr;
  inner->limit_option = PG_QUERY__LIMIT_OPTION__LIMIT_OPTION_DEFAULT;
  PNode* from = Subselect(a_, inner, "quelm_conjunto");
  auto* all = New<PgQuery__ResTarget>(a_, pg_query__res_target__init);
  all->val = Column(a_, {}, true);
  all->location = -1;
  PNode* target = Wrap(a_, PG_QUERY__NODE__NODE_RES_TARGET, &PNode::res_target, all);
  PNode* limitCount = s->limit_count;
  PNode* limitOffset = s->limit_offset;
  const PgQuery__LimitOption limitOption = s->limit_option;
  pg_query__select_stmt__init(s);
  s->op = PG_QUERY__SET_OPERATION__SETOP_NONE;
  s->limit_option = limitOption;
  s->limit_count = limitCount;
  s->limit_offset = limitOffset;
  s->n_target_list = 1;
  s->target_list = Array(a_, {target});
  s->n_from_clause = 1;
  s->from_clause = Array(a_, {from});
  s->n_sort_clause = order.size();
  s->sort_clause = Array(a_, order);
  changed = true;
}

// The column a set operation's sort item names: by position, or by a
// name exactly one column has; -1 for anything else.
long Rewriter::SetColumnOf(const PNode* n, const std::vector<std::string>& names) {
  if (Is(n, PG_QUERY__NODE__NODE_A_CONST) && n->a_const->val_case == PG_QUERY__A__CONST__VAL_IVAL) {
    const long k = n->a_const->ival->ival;
    return k >= 1 && static_cast<size_t>(k) <= names.size() ? k - 1 : -1;
  }
  if (!Is(n, PG_QUERY__NODE__NODE_COLUMN_REF) || n->column_ref->n_fields != 1) return -1;
  const char* name = StringOf(n->column_ref->fields[0]);
  if (!name) return -1;
  long found = -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) {
      if (found >= 0) return -1;
      found = static_cast<long>(i);
    }
  return found;
}

// ---- One SELECT ----

void Rewriter::Block(Select* s, Scope* outer, Scope* groupedOuter, Role role, bool composeOutput) {
  Scope sc;
  sc.outer = outer;
  sc.groupedOuter = groupedOuter;
  if (s->with_clause) With(s->with_clause, sc);
  for (size_t i = 0; i < s->n_from_clause && !unsound; ++i) From(&s->from_clause[i], sc);
  if (unsound) return;
  sc.FromRead();
  if (s->n_group_clause) Keys(s, sc);
  if (unsound) return;
  const bool distinct = s->n_distinct_clause > 0;
  if (distinct && (s->n_distinct_clause != 1 || s->distinct_clause[0]->node_case != PG_QUERY__NODE__NODE__NOT_SET)) {
    Refuse();  // DISTINCT ON: the writer's own
    return;
  }
  const bool ownOrder = role == Role::Top && ownOrder_;
  std::vector<Sort> sorts;
  std::vector<PNode*> written(s->n_target_list, nullptr);  // the items as written, where a sort reads them
  if (s->n_sort_clause && !ownOrder) Sorts(s, role, sorts, written);
  if (unsound || needsColumns) return;
  if (distinct)
    for (size_t k = 0; k < s->n_target_list; ++k)
      if (!written[k]) written[k] = Copy(a_, s->target_list[k]->res_target->val);
  if (s->where_clause) Expr(&s->where_clause, sc, {});
  sc.readsGroups = sc.grouped;
  std::vector<Item>& items = items_[s];
  items.assign(s->n_target_list, {});
  for (size_t k = 0; k < s->n_target_list && !unsound; ++k) {
    const Got g = Target(s->target_list[k]->res_target, sc, composeOutput);
    items[k] = {g.notText, g.involves};
  }
  if (s->having_clause) Expr(&s->having_clause, sc, {});
  for (size_t i = 0; i < s->n_window_clause; ++i)
    if (Is(s->window_clause[i], PG_QUERY__NODE__NODE_WINDOW_DEF)) Window(s->window_clause[i]->window_def, sc);
  if (unsound) return;
  if (distinct) {
    Distinct(s, sc, sorts, written);
    if (!unsound && !ownOrder) StoredFirst(s);
  } else if (!sorts.empty())
    Order(s, sc, sorts, written);
}

void Rewriter::From(PNode** slot, Scope& sc) {
  PNode* n = *slot;
  switch (n->node_case) {
    case PG_QUERY__NODE__NODE_RANGE_VAR: {
      const PgQuery__RangeVar* r = n->range_var;
      FromItem f;
      f.name = r->alias && r->alias->aliasname && *r->alias->aliasname ? r->alias->aliasname : r->relname;
      // a bare name is the WITH query of that name the level sees, else a table
      const scope::With* with = !r->schemaname || !*r->schemaname ? scope::FindWith(&sc, r->relname) : nullptr;
      if (with) {
        f.fed = with->fed;
        f.columns = with->columns;
      } else if (auto t = tables_.find(QuotedName(r)); t != tables_.end()) {
        f.columns = t->second;
      }
      if (r->alias) f.columns = Renamed(f.columns, r->alias->colnames, r->alias->n_colnames);
      sc.Add(std::move(f));
      break;
    }
    case PG_QUERY__NODE__NODE_RANGE_SUBSELECT: {
      PgQuery__RangeSubselect* r = n->range_subselect;
      if (!Is(r->subquery, PG_QUERY__NODE__NODE_SELECT_STMT)) {
        Refuse();
        return;
      }
      Select* q = r->subquery->select_stmt;
      FromItem f;
      f.name = r->alias && r->alias->aliasname ? r->alias->aliasname : "";
      f.fed = GroupedOrDistinct(q);
      f.columns = ItemColumns(q);
      if (r->alias) f.columns = Renamed(f.columns, r->alias->colnames, r->alias->n_colnames);
      const std::vector<const Select*> arms = Arms(q);
      // a sub-query in FROM sees the queries around this one, LATERAL this one's FROM too
      {
        const Lateral lateral(sc, r->lateral);
        Query(q, &sc, sc.groupedOuter, Role::Sub, false);
      }
      f.columns = TypedColumns(f.columns, arms);
      sc.Add(std::move(f));
      break;
    }
    case PG_QUERY__NODE__NODE_JOIN_EXPR: {
      PgQuery__JoinExpr* j = n->join_expr;
      const size_t before = sc.from.size();
      From(&j->larg, sc);
      if (unsound) return;
      const size_t left = sc.from.size() - 1;
      From(&j->rarg, sc);
      if (unsound) return;
      const size_t right = sc.from.size() - 1;
      bool fed = false, fedColumns = false;
      for (size_t i = before; i < sc.from.size(); ++i) {
        fed = fed || sc.from[i].fed;
        if (sc.from[i].columns)
          for (const scope::Column& c : sc.from[i].columns->columns) fedColumns = fedColumns || c.fed;
      }
      if ((fed || fedColumns) && (j->n_using_clause || j->is_natural)) {
        Refuse();  // the columns it joins by are merged, with no composing them
        return;
      }
      std::vector<std::string> merged;
      for (size_t i = 0; i < j->n_using_clause; ++i)
        if (const char* name = StringOf(j->using_clause[i])) merged.emplace_back(name);
      if (j->is_natural && sc.from[left].columns && sc.from[right].columns)
        for (const scope::Column& c : sc.from[left].columns->columns)
          if (sc.from[right].columns->Find(c.name)) merged.push_back(c.name);
      const int mergedFrom = j->jointype == PG_QUERY__JOIN_TYPE__JOIN_FULL    ? -1
                             : j->jointype == PG_QUERY__JOIN_TYPE__JOIN_RIGHT ? 1
                                                                              : 0;
      const char* alias = j->alias && j->alias->aliasname ? j->alias->aliasname : "";
      const size_t at = sc.Join(before, left, right, alias, merged, mergedFrom, fed);
      if (j->alias) sc.from[at].columns = Renamed(sc.from[at].columns, j->alias->colnames, j->alias->n_colnames);
      if (j->quals) {
        const Lateral lateral(sc, true);  // it reads the items of its sides
        Expr(&j->quals, sc, {});
      }
      break;
    }
    case PG_QUERY__NODE__NODE_RANGE_FUNCTION: {
      {
        const Lateral lateral(sc, true);  // a function in FROM reads the items before it
        Children(&n->base, sc, {});
      }
      const PgQuery__RangeFunction* r = n->range_function;
      FromItem f;
      f.name = r->alias && r->alias->aliasname ? r->alias->aliasname : "";
      sc.Add(std::move(f));
      break;
    }
    default: Refuse();
  }
}

// The names of the columns of a query's result as the server gives them
// (none known past a "*"), each taken for a text until TypedColumns.
Columns Rewriter::ItemColumns(const Select* q) {
  const Select* first = FirstArm(q);
  if (!first) return nullptr;
  auto set = std::make_shared<ColumnSet>();
  if (first->n_values_lists) {
    // VALUES: column1, column2, ...
    const PNode* row = first->values_lists[0];
    if (!Is(row, PG_QUERY__NODE__NODE_LIST)) return nullptr;
    for (size_t i = 0; i < row->list->n_items; ++i) set->Add({"column" + std::to_string(i + 1), true, false});
    return set;
  }
  for (size_t i = 0; i < first->n_target_list; ++i) {
    const PgQuery__ResTarget* t = first->target_list[i]->res_target;
    if (IsStar(t->val)) return nullptr;
    set->Add({ColumnName(t), true, false});
  }
  return set;
}

// What the rewrite told of item k of `first` (the first arm of a query rewritten).
Rewriter::Item Rewriter::ItemOf(const Select* first, size_t k) const {
  auto it = items_.find(first);
  return it != items_.end() && k < it->second.size() ? it->second[k] : Item{};
}

bool Rewriter::ItemNotText(const Select* first, size_t k) const { return ItemOf(first, k).notText; }

// The SELECTs of a query's arms, left to right (the query alone but for a
// set operation), taken before its rewrite reshapes it.
std::vector<const Select*> Rewriter::Arms(const Select* q) {
  std::vector<const Select*> out;
  const std::function<void(const Select*)> walk = [&](const Select* s) {
    if (!s) return;
    if (s->op == PG_QUERY__SET_OPERATION__SETOP_NONE) {
      out.push_back(s);
      return;
    }
    walk(s->larg);
    walk(s->rarg);
  };
  walk(q);
  return out;
}

// Item k of a query rewritten (`arms` its Arms): no text as its first arm's
// tells, reading a grouped or distinct value where any arm's does.
Rewriter::Item Rewriter::ItemOf(const std::vector<const Select*>& arms, size_t k) const {
  Item out = arms.empty() ? Item{} : ItemOf(arms[0], k);
  for (size_t i = 1; i < arms.size(); ++i) out.fed = out.fed || ItemOf(arms[i], k).fed;
  return out;
}

// The columns of a query's result, rewritten now (`arms` its Arms), with
// what the rewrite told of each.
Columns Rewriter::TypedColumns(Columns columns, const std::vector<const Select*>& arms) const {
  if (!columns) return nullptr;
  auto set = std::make_shared<ColumnSet>();
  for (size_t i = 0; i < columns->columns.size(); ++i) {
    scope::Column c = columns->columns[i];
    const Item item = ItemOf(arms, i);
    c.text = !item.notText;
    c.fed = item.fed;
    set->Add(std::move(c));
  }
  return set;
}

// The columns with the first ones named anew (an alias's column list).
Columns Rewriter::Renamed(Columns columns, PNode** names, size_t n) {
  if (!columns || n == 0) return columns;
  auto set = std::make_shared<ColumnSet>();
  for (size_t i = 0; i < columns->columns.size(); ++i) {
    scope::Column c = columns->columns[i];
    if (const char* name = i < n ? StringOf(names[i]) : nullptr) c.name = name;
    set->Add(std::move(c));
  }
  return set;
}

// Where a column stands, as the server resolves it (scope::Resolve).
Resolved Rewriter::Resolve(const PNode* n, const Scope* sc) {
  const PgQuery__ColumnRef* c = n->column_ref;
  if (c->n_fields == 0 || IsStar(n)) return {};
  const char* name = StringOf(c->fields[c->n_fields - 1]);
  if (!name) return {};
  if (c->n_fields >= 2) {
    const char* q = StringOf(c->fields[c->n_fields - 2]);
    return q ? scope::Resolve(sc, q, name) : Resolved{};
  }
  return scope::Resolve(sc, nullptr, name);
}

// Whether column `c` read in `cs` is column `k` read in `ks` (their last
// names the same): the same FROM item of the same query; where either
// cannot be told, when one of them names fewer of its qualifiers (T.K
// and K).
bool Rewriter::SameColumn(const PNode* c, const Scope& cs, const PNode* k, const Scope& ks) {
  const Resolved rc = Resolve(c, &cs), rk = Resolve(k, &ks);
  if (rc.scope && rk.scope && rc.scope != rk.scope) return false;
  if (rc.item && rk.item) return rc.item == rk.item;
  const PgQuery__ColumnRef* x = c->column_ref;
  const PgQuery__ColumnRef* y = k->column_ref;
  const size_t common = std::min(x->n_fields, y->n_fields);
  for (size_t i = 1; i <= common; ++i)
    if (!SameText(StringOf(x->fields[x->n_fields - i]), StringOf(y->fields[y->n_fields - i]))) return false;
  return true;
}

void Rewriter::Keys(Select* s, Scope& sc) {
  if (s->group_distinct) {
    Refuse();
    return;
  }
  sc.grouped = true;
  for (size_t i = 0; i < s->n_group_clause; ++i) {
    PNode*& g = s->group_clause[i];
    if (Is(g, PG_QUERY__NODE__NODE_GROUPING_SET) || Is(g, PG_QUERY__NODE__NODE_A_CONST)) {
      Refuse();  // ROLLUP, CUBE, GROUPING SETS; a position
      return;
    }
    Key k;
    k.written = Copy(a_, g);
    const Got got = Expr(&g, sc, {});  // its rows' values
    k.composes = !Plain(k.written) && !got.notText;
    k.composed = got.composed;
    k.notText = got.notText;
    k.rewritten = Copy(a_, g);
    k.regrouped = !Same(k.written, k.rewritten);
    if (k.composes && !k.composed) g = Composed(g);
    const size_t at = sc.keys.size();
    if (Is(k.written, PG_QUERY__NODE__NODE_COLUMN_REF)) {
      std::string last;
      FigureName(k.written, last);
      sc.keysByColumn[last].push_back(at);
    } else {
      sc.keysByHash[Hash(&k.written->base)].push_back(at);
    }
    sc.keys.push_back(k);
  }
}

// The key of the scope `sc` that a value read in `at` is (nullptr: none):
// a column the key column (SameColumn), any other value the key's tree.
const Key* Rewriter::KeyOf(const PNode* n, const Scope& at, const Scope& sc) {
  if (Is(n, PG_QUERY__NODE__NODE_COLUMN_REF)) {
    if (sc.keysByColumn.empty() || IsStar(n)) return nullptr;
    std::string last;
    FigureName(n, last);
    auto it = sc.keysByColumn.find(last);
    if (it == sc.keysByColumn.end()) return nullptr;
    for (size_t k : it->second)
      if (SameColumn(n, at, sc.keys[k].written, sc)) return &sc.keys[k];
    return nullptr;
  }
  if (sc.keysByHash.empty() || Is(n, PG_QUERY__NODE__NODE_A_CONST)) return nullptr;
  auto it = sc.keysByHash.find(Hash(&n->base));
  if (it == sc.keysByHash.end()) return nullptr;
  for (size_t at : it->second)
    if (Same(n, sc.keys[at].written)) return &sc.keys[at];
  return nullptr;
}

// The sort items tied to the select list as the server reads them.
void Rewriter::Sorts(Select* s, Role role, std::vector<Sort>& sorts, std::vector<PNode*>& written) {
  // the select list's column names, and where a "*" stands
  std::unordered_map<std::string, std::vector<size_t>> byName;
  long stars = 0, firstStar = -1;
  for (size_t k = 0; k < s->n_target_list; ++k) {
    const PgQuery__ResTarget* t = s->target_list[k]->res_target;
    if (IsStar(t->val)) {
      if (firstStar < 0) firstStar = static_cast<long>(k);
      ++stars;
      continue;
    }
    byName[ColumnName(t)].push_back(k);
  }
  std::vector<bool> seen(s->n_target_list, false);
  std::vector<bool> seenStar;
  std::vector<PNode*> kept;
  for (size_t i = 0; i < s->n_sort_clause; ++i) {
    PNode* node = s->sort_clause[i];
    Sort sort{node};
    const PNode* v = node->sort_by->node;
    if (Is(v, PG_QUERY__NODE__NODE_A_CONST) && v->a_const->val_case == PG_QUERY__A__CONST__VAL_IVAL) {
      const long position = v->a_const->ival->ival;
      if (stars > 0 && position > firstStar) {
        // past a "*": the server's description of the result tells
        if (role != Role::Top) {
          Refuse();
          return;
        }
        if (!columns_) {
          needsColumns = true;
          return;
        }
        const long width = static_cast<long>(columns_->size()) - static_cast<long>(s->n_target_list) + 1;
        if (stars != 1 || width < 0 || position < 1 || static_cast<size_t>(position) > columns_->size()) {
          Refuse();
          return;
        }
        if (position <= firstStar + width) {
          sort.star = position - 1;
        } else {
          sort.item = position - width;  // the item after the "*"
        }
      } else if (position >= 1 && static_cast<size_t>(position) <= s->n_target_list) {
        sort.item = position - 1;
      } else {
        Refuse();  // the server refuses it as written too
        return;
      }
    } else if (Is(v, PG_QUERY__NODE__NODE_COLUMN_REF) && v->column_ref->n_fields == 1 && !IsStar(v)) {
      auto it = byName.find(StringOf(v->column_ref->fields[0]) ? StringOf(v->column_ref->fields[0]) : "");
      if (it != byName.end()) {
        sort.item = static_cast<long>(it->second[0]);
        for (size_t k : it->second)
          if (!Same(s->target_list[k]->res_target->val, s->target_list[it->second[0]]->res_target->val)) {
            Refuse();  // ambiguous: the server refuses it as written
            return;
          }
      }
    }
    if (sort.item >= 0) {
      if (seen[static_cast<size_t>(sort.item)]) continue;  // sorted by it already: no change of order
      seen[static_cast<size_t>(sort.item)] = true;
      if (!written[static_cast<size_t>(sort.item)])
        written[static_cast<size_t>(sort.item)] = Copy(a_, s->target_list[sort.item]->res_target->val);
    }
    if (sort.star >= 0) {
      if (seenStar.size() <= static_cast<size_t>(sort.star)) seenStar.resize(static_cast<size_t>(sort.star) + 1);
      if (seenStar[static_cast<size_t>(sort.star)]) continue;
      seenStar[static_cast<size_t>(sort.star)] = true;
    }
    sorts.push_back(sort);
    kept.push_back(node);
  }
  if (kept.size() != s->n_sort_clause) {
    s->n_sort_clause = kept.size();
    s->sort_clause = Array(a_, kept);
    changed = true;
  }
}

// The value a sort item that reads a select item or a column of a "*"
// sorts by, as written (nullptr: the item's value sorts as it is, its cuts
// composed: plainly no text).
PNode* Rewriter::SortValue(const Sort& sort, const std::vector<PNode*>& written, const Select* s) {
  if (sort.star >= 0) {
    const ResultColumn& c = (*columns_)[static_cast<size_t>(sort.star)];
    if (!c.text) return nullptr;
    std::vector<std::string_view> names;
    for (size_t k = 0; k < s->n_target_list; ++k) {
      const PNode* v = s->target_list[k]->res_target->val;
      if (!IsStar(v)) continue;
      for (size_t i = 0; i + 1 < v->column_ref->n_fields; ++i)
        if (const char* q = StringOf(v->column_ref->fields[i])) names.push_back(q);
    }
    names.push_back(c.name);
    return Column(a_, names);
  }
  const PNode* v = written[static_cast<size_t>(sort.item)];
  if (Plain(v) || Draws(&v->base)) return nullptr;
  return Copy(a_, v);
}

void Rewriter::Order(const Select* s, Scope& sc, std::vector<Sort>& sorts, const std::vector<PNode*>& written) {
  for (Sort& sort : sorts) {
    if (sort.item < 0 && sort.star < 0) {
      // a value of its own: the cuts and counts in it composed wherever
      // they stand (LENGTH, INSTR, NVL(LENGTH(...), 0), CASE WHEN
      // LENGTH(...) > 4 ...), and the whole where it may be a text
      PNode** slot = &sort.node->sort_by->node;
      const Got g = Expr(slot, sc, {true, false});
      if (!Draws(&(*slot)->base)) Compose(slot, g);
      continue;
    }
    PNode* v = SortValue(sort, written, s);
    if (!v) continue;
    const Got g = Expr(&v, sc, {true, false});
    if (g.notText) {
      if (sort.item >= 0 || sort.star >= 0) continue;  // its item's value sorts as it is
    } else if (!g.composed) {
      v = Composed(v);
    }
    sort.node->sort_by->node = v;
    changed = true;
  }
}

// SELECT DISTINCT as DISTINCT ON the composed items, ordered by them: its
// ORDER BY items first, then the others.
void Rewriter::Distinct(Select* s, Scope& sc, const std::vector<Sort>& sorts, const std::vector<PNode*>& written) {
  for (size_t k = 0; k < s->n_target_list; ++k)
    if (IsStar(written[k]) || Draws(&written[k]->base)) {
      Refuse();
      return;
    }
  // A constant item sets no row apart and orders none (bare, a number would
  // read as a position).
  const auto constant = [&](long k) { return Is(written[static_cast<size_t>(k)], PG_QUERY__NODE__NODE_A_CONST); };
  std::vector<long> on;
  std::vector<PNode*> order;
  const auto value = [&](long k) {
    PNode* v = Copy(a_, written[static_cast<size_t>(k)]);
    const Got g = Expr(&v, sc, {true, false});
    Compose(&v, g);
    return v;
  };
  for (const Sort& sort : sorts) {
    long k = sort.item;
    for (size_t j = 0; k < 0 && j < s->n_target_list; ++j)
      if (Same(sort.node->sort_by->node, written[j])) k = static_cast<long>(j);
    if (k < 0) {
      Refuse();  // an order the select list does not hold
      return;
    }
    if (constant(k) || std::find(on.begin(), on.end(), k) != on.end()) continue;
    on.push_back(k);
    order.push_back(SortNode(a_, value(k), sort.node->sort_by));
  }
  for (size_t k = 0; k < s->n_target_list; ++k)
    if (!constant(static_cast<long>(k)) && std::find(on.begin(), on.end(), static_cast<long>(k)) == on.end()) {
      on.push_back(static_cast<long>(k));
      order.push_back(SortNode(a_, value(static_cast<long>(k)), nullptr));
    }
  if (on.empty()) return;  // constants only: nothing to compose
  std::vector<PNode*> keys;
  for (long k : on) keys.push_back(value(k));
  s->n_distinct_clause = keys.size();
  s->distinct_clause = Array(a_, keys);
  s->n_sort_clause = order.size();
  s->sort_clause = Array(a_, order);
  changed = true;
}

// A DISTINCT rewritten (DISTINCT ON its composed values) reads its rows'
// distinct stored values first, so that a value met on many rows (an
// invoice's tax observation on each of its items) is composed once:
//   SELECT DISTINCT ON (...) <items> FROM (SELECT DISTINCT <their columns>
//     FROM <its FROM> WHERE <its WHERE>) quelm_distinto ORDER BY ...
// Rows of the same columns give the same items, so the same rows come out.
// Only where its items are made of their columns alone and nothing is
// grouped; else it stays as it is.
void Rewriter::StoredFirst(Select* s) {
  if (s->n_distinct_clause == 0 || Is(s->distinct_clause[0], PG_QUERY__NODE__NODE__NOT_SET) || s->n_from_clause == 0 ||
      s->n_group_clause || s->having_clause || s->n_window_clause || s->n_locking_clause || s->into_clause)
    return;
  for (size_t k = 0; k < s->n_target_list; ++k)
    if (!OfColumns(&s->target_list[k]->res_target->val->base)) return;
  for (size_t i = 0; i < s->n_distinct_clause; ++i)
    if (!OfColumns(&s->distinct_clause[i]->base)) return;
  for (size_t i = 0; i < s->n_sort_clause; ++i)
    if (!OfColumns(&s->sort_clause[i]->base)) return;
  for (size_t k = 0; k < s->n_target_list; ++k) {
    PgQuery__ResTarget* t = s->target_list[k]->res_target;
    if (!t->name || !*t->name) t->name = Text(a_, ColumnName(t));  // the name it has before its columns move
  }
  std::vector<PNode*> inputs;
  std::unordered_map<size_t, std::vector<size_t>> byHash;
  const std::function<void(PNode**)> input = [&](PNode** slot) {
    PNode* n = *slot;
    if (!n) return;
    if (!Is(n, PG_QUERY__NODE__NODE_COLUMN_REF)) {
      Inputs(&n->base, input);
      return;
    }
    const size_t h = Hash(&n->base);
    size_t at = inputs.size();
    for (size_t i : byHash[h])
      if (Same(inputs[i], n)) at = i;
    if (at == inputs.size()) {
      byHash[h].push_back(at);
      inputs.push_back(Copy(a_, n));
    }
    *slot = Column(a_, {"quelm_distinto", "quelm_v" + std::to_string(at + 1)});
  };
  for (size_t k = 0; k < s->n_target_list; ++k) input(&s->target_list[k]->res_target->val);
  for (size_t i = 0; i < s->n_distinct_clause; ++i) input(&s->distinct_clause[i]);
  for (size_t i = 0; i < s->n_sort_clause; ++i) input(&s->sort_clause[i]);
  if (inputs.empty()) return;
  auto* inner = New<Select>(a_, pg_query__select_stmt__init);
  inner->op = PG_QUERY__SET_OPERATION__SETOP_NONE;
  inner->limit_option = PG_QUERY__LIMIT_OPTION__LIMIT_OPTION_DEFAULT;
  inner->n_distinct_clause = 1;
  inner->distinct_clause = Array(a_, {NewNode(a_)});  // plain DISTINCT
  std::vector<PNode*> targets;
  for (size_t i = 0; i < inputs.size(); ++i) {
    auto* t = New<PgQuery__ResTarget>(a_, pg_query__res_target__init);
    t->name = Text(a_, "quelm_v" + std::to_string(i + 1));
    t->val = inputs[i];
    t->location = -1;
    targets.push_back(Wrap(a_, PG_QUERY__NODE__NODE_RES_TARGET, &PNode::res_target, t));
  }
  inner->n_target_list = targets.size();
  inner->target_list = Array(a_, targets);
  inner->n_from_clause = s->n_from_clause;
  inner->from_clause = s->from_clause;
  inner->where_clause = s->where_clause;
  PNode* from = Subselect(a_, inner, "quelm_distinto");
  s->n_from_clause = 1;
  s->from_clause = Array(a_, {from});
  s->where_clause = nullptr;
  changed = true;
}

// Each value of a message's fields handed to `each` (its slot).
void Rewriter::Inputs(Msg* m, const std::function<void(PNode**)>& each) {
  EachChild(m, [&](const ProtobufCFieldDescriptor& f, Msg** slot) {
    if (!*slot) return true;
    if (f.descriptor == &pg_query__node__descriptor)
      each(reinterpret_cast<PNode**>(slot));
    else
      Inputs(*slot, each);
    return true;
  });
}

// Its value rewritten; what it is.
Got Rewriter::Target(PgQuery__ResTarget* t, Scope& sc, bool composeOutput) {
  if (IsStar(t->val)) {
    if (composeOutput) Refuse();  // its columns are compared, and not one of them is seen
    return {};
  }
  const std::string name = t->name && *t->name ? std::string() : ColumnName(t);
  const bool plain = Plain(t->val);
  const Got g = Expr(&t->val, sc, {});
  if (composeOutput && !plain && !g.composed && !g.notText) t->val = Composed(t->val);
  if (!name.empty() && ColumnName(t) != name) {
    t->name = Text(a_, name);  // the column keeps the name the server gave it
    changed = true;
  }
  return g;
}

void Rewriter::Window(PgQuery__WindowDef* w, Scope& sc) {
  if (!w) return;
  for (size_t i = 0; i < w->n_partition_clause; ++i) {
    const Got g = Expr(&w->partition_clause[i], sc, {true, false});
    Compose(&w->partition_clause[i], g);
  }
  for (size_t i = 0; i < w->n_order_clause; ++i) {
    if (!Is(w->order_clause[i], PG_QUERY__NODE__NODE_SORT_BY)) continue;
    PgQuery__SortBy* sb = w->order_clause[i]->sort_by;
    const Got g = Expr(&sb->node, sc, {true, false});
    if (!Draws(&sb->node->base)) Compose(&sb->node, g);
  }
}
}  // namespace rewrite

namespace {

using rewrite::Arena;
using rewrite::Columns;
using rewrite::Rewriter;
using rewrite::Role;
using rewrite::Same;
using rewrite::Tables;

// The tree of a text, read into the arena; nullptr for a text the parser
// refuses, or one that nests deeper than the parser, the reading, the
// rewrite and the deparser may recurse (each of them does, down its tree):
// TextDepth bounds what the parser is given, the tree's depth what is read.
// The parser's tree is copied as it is (pg_tree.h); where libpg_query packs
// it, its JSON is read (pb_json.h), and a tree it writes in what that
// reader does not read comes as protobuf and is unpacked.
PgQuery__ParseResult* ParseTree(const std::string& sql, Arena& arena) {
  if (scan::TextDepth(sql) > kMaxTextDepth) return nullptr;
  PgQuery__ParseResult* copied = nullptr;
  switch (ParseInPlace(sql.c_str(), arena.Allocator(), kMaxTreeDepth, copied)) {
    case TreeParse::Read: return copied;
    case TreeParse::Refused:
    case TreeParse::TooDeep: return nullptr;
    case TreeParse::NotHere: break;
  }
  {
    PgQueryParseResult parsed = pg_query_parse(sql.c_str());
    struct Parsed {
      PgQueryParseResult& r;
      ~Parsed() { pg_query_free_parse_result(r); }
    } parsedGuard{parsed};
    if (parsed.error || !parsed.parse_tree) return nullptr;
    ProtobufCMessage* read = nullptr;
    switch (ReadJsonMessage(&pg_query__parse_result__descriptor, parsed.parse_tree, sql, arena.Allocator(),
                            kMaxTreeDepth, read)) {
      case JsonRead::Read: return reinterpret_cast<PgQuery__ParseResult*>(read);
      case JsonRead::TooDeep: return nullptr;
      case JsonRead::Unknown: break;
    }
  }
  PgQueryProtobufParseResult parsed = pg_query_parse_protobuf(sql.c_str());
  struct Parsed {
    PgQueryProtobufParseResult& r;
    ~Parsed() { pg_query_free_protobuf_parse_result(r); }
  } parsedGuard{parsed};
  if (parsed.error) return nullptr;
  const auto* data = reinterpret_cast<const uint8_t*>(parsed.parse_tree.data);
  if (PackedDepth(&pg_query__parse_result__descriptor, data, parsed.parse_tree.len, kMaxTreeDepth) > kMaxTreeDepth)
    return nullptr;
  return pg_query__parse_result__unpack(arena.Allocator(), parsed.parse_tree.len, data);
}

// What a rewrite asked of the catalog, and what it was told.
struct Asked {
  std::vector<std::string> tables;
};

// The rewrite of a text MayCompose keeps, within kMaxComposedText.
ComposedText Rewrite(const std::string& sql, const std::vector<ResultColumn>* columns, bool ownOrder,
                     TableCatalog* catalog, Asked& asked) {
  ComposedText out;
  out.asWritten = true;
  Arena arena;
  PgQuery__ParseResult* tree = ParseTree(sql, arena);
  if (!tree || tree->n_stmts != 1 || !tree->stmts[0]->stmt ||
      tree->stmts[0]->stmt->node_case != PG_QUERY__NODE__NODE_SELECT_STMT)
    return out;
  arena.SetBudget(kWorkPerByte * arena.Used() + kWorkSlack);
  std::unordered_map<std::string, Columns> tables;
  if (catalog) {
    std::vector<std::string_view> with;
    std::unordered_set<std::string> seen;
    Tables(&tree->base, asked.tables, with, seen);
    const std::vector<const std::vector<TableColumn>*> found =
        asked.tables.empty() ? decltype(found){} : catalog->Columns(asked.tables);
    for (size_t i = 0; i < asked.tables.size(); ++i) {
      if (i >= found.size() || !found[i]) continue;
      tables.emplace(asked.tables[i], scope::TableColumns(*found[i]));
    }
  }
  Rewriter r(arena, columns, ownOrder, std::move(tables));
  r.Query(tree->stmts[0]->stmt->select_stmt, nullptr, nullptr, Role::Top, false);
  if (!r.unsound && arena.Spent()) r.Refuse();
  if (r.needsColumns) {
    out.needsColumns = !columns;
    return out;
  }
  if (r.unsound) return out;
  out.asWritten = false;
  if (!r.changed) return out;
  out.asWritten = true;
  // where the statement ends in the text as given is no part of the tree
  // read back
  tree->stmts[0]->stmt_location = 0;
  tree->stmts[0]->stmt_len = 0;
  std::string text = DeparseTree(tree);
  // a rewrite that grows the text past a few times its size runs as written
  if (text.empty() || text.size() > 4 * sql.size() + 4096) return out;
  // The deparser's text read again is the tree it was given, or the text
  // runs as written: a construct the deparser writes in other words
  // ("(a AND b) IS NULL" as "a AND b IS NULL", "(NOT a) IS TRUE" as
  // "NOT a IS TRUE", "FOR UPDATE OF t NOWAIT" as "OF tNOWAIT"), whatever
  // the text's size.
  const auto sameTree = [](const PgQuery__ParseResult* read, void* given) {
    const auto* t = static_cast<const PgQuery__ParseResult*>(given);
    return read && read->n_stmts == 1 && Same(&read->stmts[0]->stmt->base, &t->stmts[0]->stmt->base);
  };
  // the text's depth is the tree's, which was read within the bounds
  bool same = false;
  switch (ParseAndTest(text.c_str(), sameTree, tree, same)) {
    case TreeParse::Read: break;
    case TreeParse::NotHere: same = sameTree(ParseTree(text, arena), tree); break;
    default: same = false;
  }
  if (!same) return out;
  out.sql = std::move(text);
  out.asWritten = false;
  return out;
}

}  // namespace

ComposedText ComposedSql(const std::string& sql, const std::vector<ResultColumn>* columns, bool ownOrder,
                         TableCatalog* catalog) {
  ComposedText out;
  if (!MayCompose(sql)) return out;
  out.asWritten = true;
  if (sql.size() > kMaxComposedText) return out;
  Asked asked;
  out = Rewrite(sql, columns, ownOrder, catalog, asked);
  return out;
}

Translation TranslateComposed(const std::vector<Token>& tokens) {
  Translation t = TranslateTokens(tokens);
  if (t.type != StatementType::Query) return t;
  ComposedText c = ComposedSql(t.sql);
  if (!c.sql.empty()) t.sql = std::move(c.sql);
  return t;
}

}  // namespace db::ora
