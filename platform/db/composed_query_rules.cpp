// The composing rules of a print's query (composed_query.h): which values
// are plainly no text, which comparisons compose and how each of their
// sides is (a literal by the program, any other value by the server), and
// how an expression, a call, an operator and its pattern, a CASE key, a row
// and a sub-link are rewritten. The walk of a query and its clauses that
// hands them its values is composed_query.cpp's.
#include "platform/db/composed_query_internal.h"

#include <pg_query/pg_query.pb-c.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/composed_scope.h"
#include "platform/rtl/compose.h"

namespace db::ora::rewrite {

namespace {

// Whether a value costs nothing to read again: columns, parameters and
// constants, chosen by NVL, COALESCE or CASE on NULL tests (no operator: the
// dialect's own, such as ||, are functions of their own). Read three times
// by the inlined composed_inline, it keeps the dialect's SUBSTR around it
// inlined too (the planner inlines a function that reads an argument more
// than once only while that argument costs at most ten operators).
bool Cheap(const PNode* n) {
  if (!n) return true;
  switch (n->node_case) {
    case PG_QUERY__NODE__NODE_COLUMN_REF:
      return !IsStar(n);
    case PG_QUERY__NODE__NODE_PARAM_REF:
    case PG_QUERY__NODE__NODE_A_CONST:
      return true;
    case PG_QUERY__NODE__NODE_NULL_TEST:
      return Cheap(n->null_test->arg);
    case PG_QUERY__NODE__NODE_COALESCE_EXPR:
      for (size_t i = 0; i < n->coalesce_expr->n_args; ++i)
        if (!Cheap(n->coalesce_expr->args[i])) return false;
      return true;
    case PG_QUERY__NODE__NODE_CASE_EXPR: {
      const PgQuery__CaseExpr* c = n->case_expr;
      if (c->arg || !Cheap(c->defresult)) return false;
      for (size_t i = 0; i < c->n_args; ++i) {
        if (!Is(c->args[i], PG_QUERY__NODE__NODE_CASE_WHEN)) return false;
        const PgQuery__CaseWhen* w = c->args[i]->case_when;
        if (!Is(w->expr, PG_QUERY__NODE__NODE_NULL_TEST) || !Cheap(w->expr) || !Cheap(w->result)) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

const char* const kNotTextTypes[] = {"numeric", "int2",  "int4",     "int8",   "integer",     "bigint",
                                     "smallint", "float4", "float8", "date",   "timestamp",   "timestamptz",
                                     "bool",     "boolean", "interval", "time", "double precision"};

// Whether a value is plainly no text by its own node: a number or truth
// value written as such, a test, a comparison, arithmetic, a cast to a
// type that is no text, a count, a length, a position, a date.
bool NotTextNode(const PNode* n) {
  if (!n) return false;
  switch (n->node_case) {
    case PG_QUERY__NODE__NODE_A_CONST:
      return n->a_const->val_case == PG_QUERY__A__CONST__VAL_IVAL ||
             n->a_const->val_case == PG_QUERY__A__CONST__VAL_FVAL ||
             n->a_const->val_case == PG_QUERY__A__CONST__VAL_BOOLVAL;
    case PG_QUERY__NODE__NODE_BOOL_EXPR:
    case PG_QUERY__NODE__NODE_NULL_TEST:
    case PG_QUERY__NODE__NODE_BOOLEAN_TEST:
      return true;
    case PG_QUERY__NODE__NODE_SQLVALUE_FUNCTION:
      switch (n->sqlvalue_function->op) {
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_DATE:
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_TIME:
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_TIME_N:
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_TIMESTAMP:
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_CURRENT_TIMESTAMP_N:
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_LOCALTIME:
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_LOCALTIME_N:
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_LOCALTIMESTAMP:
        case PG_QUERY__SQLVALUE_FUNCTION_OP__SVFOP_LOCALTIMESTAMP_N:
          return true;
        default:
          return false;
      }
    case PG_QUERY__NODE__NODE_SUB_LINK: return n->sub_link->sub_link_type != PG_QUERY__SUB_LINK_TYPE__EXPR_SUBLINK &&
                                               n->sub_link->sub_link_type != PG_QUERY__SUB_LINK_TYPE__ARRAY_SUBLINK;
    case PG_QUERY__NODE__NODE_A_EXPR: {
      const PgQuery__AExpr* e = n->a_expr;
      if (e->kind != PG_QUERY__A__EXPR__KIND__AEXPR_OP) return e->kind != PG_QUERY__A__EXPR__KIND__AEXPR_NULLIF;
      const std::string_view op = OperatorOf(e);
      return op != "||";  // arithmetic or a comparison
    }
    case PG_QUERY__NODE__NODE_TYPE_CAST: {
      const PgQuery__TypeName* t = n->type_cast->type_name;
      const char* name = t && t->n_names ? StringOf(t->names[t->n_names - 1]) : nullptr;
      if (!name || t->n_array_bounds) return false;
      for (const char* w : kNotTextTypes)
        if (std::strcmp(name, w) == 0) return true;
      return false;
    }
    case PG_QUERY__NODE__NODE_FUNC_CALL: {
      const PgQuery__FuncCall* f = n->func_call;
      if (f->agg_star) return true;
      const std::string_view name = FuncName(f);
      return OneOf(name, {"count", "sum", "avg", "length", "char_length", "octet_length", "row_number", "rank",
                          "dense_rank", "abs", "round", "trunc", "mod", "power", "sqrt", "floor", "ceil", "ceiling",
                          "sign", "to_number", "to_date", "sysdate", "systimestamp", "rownum", "add_months",
                          "last_day", "months_between", "nextval", "currval", "date_part", "date_trunc", "instr",
                          "pos", "ntile", "percent_rank", "cume_dist"});
    }
    default:
      return false;
  }
}

}  // namespace

// Whether a value is plainly not a text, or a literal as the writer typed
// it: composing it would change nothing.
bool Plain(const PNode* n) {
  if (!n || NotTextNode(n)) return true;
  switch (n->node_case) {
    case PG_QUERY__NODE__NODE_A_CONST:
    case PG_QUERY__NODE__NODE_SQLVALUE_FUNCTION:
      return true;
    case PG_QUERY__NODE__NODE_CASE_EXPR: {
      const PgQuery__CaseExpr* c = n->case_expr;
      for (size_t i = 0; i < c->n_args; ++i)
        if (Is(c->args[i], PG_QUERY__NODE__NODE_CASE_WHEN) && !Plain(c->args[i]->case_when->result)) return false;
      return !c->defresult || Plain(c->defresult);
    }
    case PG_QUERY__NODE__NODE_COALESCE_EXPR: {
      const PgQuery__CoalesceExpr* c = n->coalesce_expr;
      for (size_t i = 0; i < c->n_args; ++i)
        if (!Plain(c->args[i])) return false;
      return true;
    }
    default: return false;
  }
}

bool IsNullConst(const PNode* n) { return Is(n, PG_QUERY__NODE__NODE_A_CONST) && n->a_const->isnull; }

// A value that costs next to nothing to read again is composed by the
// planner's inlined form (no call for an ASCII text), which reads it three
// times; any other value by the call, which reads it once.
PNode* Rewriter::Composed(PNode* n) {
  if (IsComposedCall(n)) return n;
  changed = true;
  return Call(a_, "quelm_compat", Cheap(n) ? "composed_inline" : "composed", {n});
}

// n composed unless it is one already or plainly no text.
void Rewriter::Compose(PNode** slot, const Got& g) {
  if (!g.composed && !g.notText && !Plain(*slot)) *slot = Composed(*slot);
}

// ---- Values ----

Got Rewriter::Expr(PNode** slot, Scope& sc, Ctx ctx) {
  PNode* n = *slot;
  if (!n || Stopped()) return {};
  const Deeper deeper(*this);
  if (sc.grouped && sc.readsGroups && !ctx.inAggregate) {
    const Key* k = KeyOf(n, sc, sc);
    if (k && k->composes) {
      changed = true;
      if (k->composed) {
        *slot = Copy(a_, k->rewritten);  // one value for the whole group
        return {true, true};
      }
      if (ctx.compare) {
        *slot = Composed(Copy(a_, k->rewritten));
        return {true, true};
      }
      *slot = Call(a_, nullptr, "min", {Copy(a_, k->rewritten)});  // a text the database holds
      return {};
    }
    if (k && k->regrouped) {
      // a key that is no text but compares texts inside: read as it is
      // grouped, or the server would not tie the two
      *slot = Copy(a_, k->rewritten);
      changed = true;
      return {false, false, k->notText};
    }
  }
  const bool notText = NotTextNode(n);
  Got g;
  switch (n->node_case) {
    case PG_QUERY__NODE__NODE_COLUMN_REF:
      g = ColumnRef(slot, sc, ctx);
      break;
    case PG_QUERY__NODE__NODE_FUNC_CALL:
      g = Func(slot, sc, ctx);
      break;
    case PG_QUERY__NODE__NODE_A_EXPR:
      g = Operator(n->a_expr, sc, ctx);
      break;
    case PG_QUERY__NODE__NODE_SUB_LINK:
      g = SubLink(n->sub_link, sc, ctx);
      break;
    case PG_QUERY__NODE__NODE_SELECT_STMT: Refuse(); return {};
    case PG_QUERY__NODE__NODE_COALESCE_EXPR:
      g = Choice(n->coalesce_expr->args, n->coalesce_expr->n_args, sc, ctx);
      break;
    case PG_QUERY__NODE__NODE_CASE_EXPR:
      g = Case(n->case_expr, sc, ctx);
      break;
    default:
      g = Children(&n->base, sc, ctx);
  }
  g.notText = g.notText || notText;
  return g;
}

// NVL and COALESCE give one of their values: a composed one when each is
// composed or plainly no text, no text when none is (but a NULL).
Got Rewriter::Choice(PNode** values, size_t n, Scope& sc, Ctx ctx) {
  Got out{true, false};
  Results results;
  for (size_t i = 0; i < n; ++i) {
    const Got g = Expr(&values[i], sc, ctx);
    out.composed = out.composed && (g.composed || g.notText || Plain(values[i]));
    out.involves = out.involves || g.involves;
    results.Add(values[i], g);
  }
  out.notText = results.NotText();
  return out;
}

// CASE and DECODE likewise give one of their results.
Got Rewriter::Case(PgQuery__CaseExpr* c, Scope& sc, Ctx ctx) {
  Got out{true, false};
  Results results;
  Got arg;
  if (c->arg) arg = Expr(&c->arg, sc, ctx);
  out.involves = arg.involves;
  // CASE x WHEN 'A' ...: x compared with each value
  std::vector<PNode**> sides{&c->arg};
  std::vector<Got> got{arg};
  for (size_t i = 0; i < c->n_args; ++i) {
    if (!Is(c->args[i], PG_QUERY__NODE__NODE_CASE_WHEN)) {
      const Got g = Expr(&c->args[i], sc, ctx);
      out = {false, out.involves || g.involves};
      results.all = false;
      continue;
    }
    PgQuery__CaseWhen* w = c->args[i]->case_when;
    if (w->expr) {
      got.push_back(Expr(&w->expr, sc, ctx));
      sides.push_back(&w->expr);
      out.involves = got.back().involves || out.involves;
    }
    if (w->result) {
      const Got g = Expr(&w->result, sc, ctx);
      out.composed = out.composed && (g.composed || g.notText || Plain(w->result));
      out.involves = out.involves || g.involves;
      results.Add(w->result, g);
    }
  }
  if (c->arg) CompareComposed(sides, got, arg.involves);
  if (c->defresult) {
    const Got g = Expr(&c->defresult, sc, ctx);
    out.composed = out.composed && (g.composed || g.notText || Plain(c->defresult));
    out.involves = out.involves || g.involves;
    results.Add(c->defresult, g);
  }
  out.notText = results.NotText();
  return out;
}

Got Rewriter::Children(Msg* m, Scope& sc, Ctx ctx) {
  Got out;
  EachChild(m, [&](const ProtobufCFieldDescriptor& f, Msg** slot) {
    if (f.descriptor == &pg_query__select_stmt__descriptor) {
      Refuse();
      return false;
    }
    if (!*slot) return true;
    const Got g = f.descriptor == &pg_query__node__descriptor ? Expr(reinterpret_cast<PNode**>(slot), sc, ctx)
                                                              : Children(*slot, sc, ctx);
    out.involves = out.involves || g.involves;
    return true;
  });
  return out;
}

Got Rewriter::ColumnRef(PNode** slot, Scope& sc, Ctx ctx) {
  if (IsStar(*slot) || (*slot)->column_ref->n_fields == 0) return {};
  const Resolved r = Resolve(*slot, &sc);
  // a key of the grouped query around this one: read by its group
  if (r.scope && r.scope != &sc && r.scope == sc.groupedOuter && !ctx.inAggregate) {
    if (const Key* k = KeyOf(*slot, sc, *sc.groupedOuter); k && k->composes) {
      *slot = Call(a_, nullptr, "min", {Composed(Copy(a_, *slot))});
      changed = true;
      return {true, true};
    }
  }
  Got g{false, (r.item && r.item->fed) || (r.column && r.column->fed)};
  g.notText = r.column && !r.column->text;
  return g;
}

Got Rewriter::Func(PNode** slot, Scope& sc, Ctx ctx) {
  PgQuery__FuncCall* f = (*slot)->func_call;
  const std::string_view name = FuncName(f);
  const std::string_view schema = FuncSchema(f);
  const bool builtin = OneOf(schema, {"", "pg_catalog"});
  const bool aggregate = !f->over && (f->agg_star || f->agg_distinct || f->n_agg_order || f->agg_filter ||
                                      (builtin && IsAggregateName(name)));
  Ctx inner = ctx;
  if (aggregate) inner = {false, true};
  Got out;
  if (f->agg_within_group) {
    out = Children(&f->base, sc, inner);
    return {false, out.involves};
  }
  if (builtin && (name == "min" || name == "max") && f->n_args == 1 && !f->agg_distinct) {
    const Got g = Expr(&f->args[0], sc, inner);
    if (f->agg_filter) Expr(&f->agg_filter, sc, inner);
    Window(f->over, sc);
    if (Plain(f->args[0]) || g.notText) return {false, g.involves, g.notText};
    if (ctx.compare || g.composed) {
      Compose(&f->args[0], g);  // composed values, compared and given as they are
      return {true, true};
    }
    // A text of the winning letters as stored: the pair of the composed
    // text and the stored one (30_composed_aggregates.sql), NULLs left out.
    PNode* v = f->args[0];
    auto* test = New<PgQuery__NullTest>(a_, pg_query__null_test__init);
    test->arg = Copy(a_, v);
    test->nulltesttype = PG_QUERY__NULL_TEST_TYPE__IS_NOT_NULL;
    test->location = -1;
    PNode* notNull = Wrap(a_, PG_QUERY__NODE__NODE_NULL_TEST, &PNode::null_test, test);
    if (f->agg_filter) {
      auto* both = New<PgQuery__BoolExpr>(a_, pg_query__bool_expr__init);
      both->boolop = PG_QUERY__BOOL_EXPR_TYPE__AND_EXPR;
      both->n_args = 2;
      both->args = Array(a_, {f->agg_filter, notNull});
      both->location = -1;
      notNull = Wrap(a_, PG_QUERY__NODE__NODE_BOOL_EXPR, &PNode::bool_expr, both);
    }
    f->agg_filter = notNull;
    f->args[0] = Call(a_, "quelm_compat", "composed_pair", {Composed(Copy(a_, v)), v});
    *slot = Call(a_, "quelm_compat", "composed_stored", {*slot});
    changed = true;
    return {};
  }
  std::vector<Got> args(f->n_args);
  for (size_t i = 0; i < f->n_args; ++i) {
    args[i] = Expr(&f->args[i], sc, inner);
    out.involves = out.involves || args[i].involves;
  }
  if (f->agg_filter) Expr(&f->agg_filter, sc, inner);
  for (size_t i = 0; i < f->n_agg_order; ++i) {
    if (!Is(f->agg_order[i], PG_QUERY__NODE__NODE_SORT_BY)) continue;
    PgQuery__SortBy* sb = f->agg_order[i]->sort_by;
    const Got g = Expr(&sb->node, sc, inner);
    Compose(&sb->node, g);
  }
  if (f->agg_distinct)
    for (size_t i = 0; i < f->n_args; ++i) Compose(&f->args[i], args[i]);
  Window(f->over, sc);
  if (aggregate || f->over) return {false, out.involves};
  if (IsComposedCall(*slot)) return {true, out.involves};
  if (OneOf(name, {"ora_greatest", "ora_least"}) && OneOf(schema, {"", "quelm_compat"}) && f->n_args > 0) {
    // GREATEST and LEAST compare their values: texts composed, as any texts
    // compared, and the one they give is composed
    std::vector<PNode**> sides;
    for (size_t i = 0; i < f->n_args; ++i) sides.push_back(&f->args[i]);
    CompareComposed(sides, args, out.involves);
    Results results;
    bool composed = true;
    for (size_t i = 0; i < f->n_args; ++i) {
      results.Add(f->args[i], args[i]);
      composed = composed && (args[i].composed || args[i].notText || IsComposedCall(f->args[i]) || Plain(f->args[i]) ||
                              Is(f->args[i], PG_QUERY__NODE__NODE_PARAM_REF));
    }
    return {composed && !results.NotText(), out.involves, results.NotText()};
  }
  if (OneOf(name, {"ora_greatest", "ora_least", "nvl", "coalesce"}) && f->n_args > 0) {
    Results results;
    for (size_t i = 0; i < f->n_args; ++i) results.Add(f->args[i], args[i]);
    out.notText = results.NotText();
  }
  // the calls that count or cut characters take their texts composed
  std::vector<size_t> texts;
  if (OneOf(schema, {"", "quelm_compat"})) {
    if (name == "substr" || name == "length") texts = {0};
    if (name == "instr") texts = {0, 1};
    if (name == "lpad" || name == "rpad") texts = {0, 2};
  } else if (schema == "quelm" && name == "pos") {
    texts = {0, 1};
  }
  for (size_t i : texts)
    if (i < f->n_args) Compose(&f->args[i], args[i]);
  return {!texts.empty() && name != "length" && name != "instr" && name != "pos", out.involves};
}

bool Rewriter::Arithmetic(std::string_view op) { return OneOf(op, {"+", "-", "*", "/", "%", "^", "||"}); }

Got Rewriter::Operator(PgQuery__AExpr* e, Scope& sc, Ctx ctx) {
  if (e->kind == PG_QUERY__A__EXPR__KIND__AEXPR_OP && Arithmetic(OperatorOf(e))) {
    const Got l = Expr(&e->lexpr, sc, ctx);
    const Got r = Expr(&e->rexpr, sc, ctx);
    return {false, l.involves || r.involves};
  }
  // a comparison: texts compare composed on both sides (CompareComposed)
  Ctx c = ctx;
  c.compare = true;
  if (const std::vector<PgQuery__RowExpr*> rows = RowsCompared(e); !rows.empty()) {
    // (a, b) < (c, d), (a, b) IN ((c, d), (e, f)): each value compared with
    // the one of its place in each row
    PgQuery__RowExpr* l = e->lexpr->row_expr;
    for (size_t i = 0; i < l->n_args; ++i) {
      std::vector<PNode**> sides{&l->args[i]};
      for (PgQuery__RowExpr* r : rows) sides.push_back(&r->args[i]);
      CompareSides(sides, sc, c, true);
    }
    return {};
  }
  std::vector<PNode**> sides;
  if (e->lexpr) sides.push_back(&e->lexpr);
  if (Is(e->rexpr, PG_QUERY__NODE__NODE_LIST)) {
    for (size_t i = 0; i < e->rexpr->list->n_items; ++i) sides.push_back(&e->rexpr->list->items[i]);
  } else if (PgQuery__FuncCall* escape = PatternEscape(e)) {
    // LIKE p ESCAPE x reads p and x through like_escape: both are compared
    for (size_t i = 0; i < escape->n_args; ++i) sides.push_back(&escape->args[i]);
  } else if (e->rexpr) {
    sides.push_back(&e->rexpr);
  }
  CompareSides(sides, sc, c, ComparesTexts(e));
  return {};
}

// The sides of one comparison rewritten, then compared composed where they
// compare as values (`compares`) or a side stands for rows of either form.
void Rewriter::CompareSides(const std::vector<PNode**>& sides, Scope& sc, Ctx ctx, bool compares) {
  std::vector<Got> got;
  bool involves = false;
  for (PNode** side : sides) {
    got.push_back(Expr(side, sc, ctx));
    involves = involves || got.back().involves;
  }
  if (involves || compares) CompareComposed(sides, got, involves);
}

// The rows a row is compared with, each of its width: the other side of a
// comparison, or each row of an IN list; none for anything else.
std::vector<PgQuery__RowExpr*> Rewriter::RowsCompared(const PgQuery__AExpr* e) {
  if (!Is(e->lexpr, PG_QUERY__NODE__NODE_ROW_EXPR) || !ComparesTexts(e)) return {};
  const size_t width = e->lexpr->row_expr->n_args;
  std::vector<PgQuery__RowExpr*> rows;
  if (Is(e->rexpr, PG_QUERY__NODE__NODE_ROW_EXPR)) {
    rows.push_back(e->rexpr->row_expr);
  } else if (e->kind == PG_QUERY__A__EXPR__KIND__AEXPR_IN && Is(e->rexpr, PG_QUERY__NODE__NODE_LIST)) {
    for (size_t k = 0; k < e->rexpr->list->n_items; ++k) {
      if (!Is(e->rexpr->list->items[k], PG_QUERY__NODE__NODE_ROW_EXPR)) return {};
      rows.push_back(e->rexpr->list->items[k]->row_expr);
    }
  }
  for (const PgQuery__RowExpr* r : rows)
    if (r->n_args != width) return {};
  return rows;
}

// The call a pattern match reads its pattern and escape through
// (LIKE, ILIKE and SIMILAR TO with ESCAPE; SIMILAR TO always).
PgQuery__FuncCall* Rewriter::PatternEscape(const PgQuery__AExpr* e) {
  if (e->kind != PG_QUERY__A__EXPR__KIND__AEXPR_LIKE && e->kind != PG_QUERY__A__EXPR__KIND__AEXPR_ILIKE &&
      e->kind != PG_QUERY__A__EXPR__KIND__AEXPR_SIMILAR)
    return nullptr;
  if (!Is(e->rexpr, PG_QUERY__NODE__NODE_FUNC_CALL)) return nullptr;
  PgQuery__FuncCall* f = e->rexpr->func_call;
  if (!OneOf(FuncSchema(f), {"", "pg_catalog"}) || !OneOf(FuncName(f), {"like_escape", "similar_to_escape"}) ||
      f->n_args == 0 || f->over || f->agg_star || f->agg_distinct)
    return nullptr;
  return f;
}

// Whether an expression compares its sides as values: =, <>, <, >, <=,
// >=, IN, BETWEEN, LIKE, ILIKE, SIMILAR TO, IS [NOT] DISTINCT FROM.
bool Rewriter::ComparesTexts(const PgQuery__AExpr* e) {
  switch (e->kind) {
    case PG_QUERY__A__EXPR__KIND__AEXPR_OP:
      return OneOf(OperatorOf(e), {"=", "<>", "!=", "<", ">", "<=", ">="});
    case PG_QUERY__A__EXPR__KIND__AEXPR_IN:
    case PG_QUERY__A__EXPR__KIND__AEXPR_LIKE:
    case PG_QUERY__A__EXPR__KIND__AEXPR_ILIKE:
    case PG_QUERY__A__EXPR__KIND__AEXPR_SIMILAR:
    case PG_QUERY__A__EXPR__KIND__AEXPR_DISTINCT:
    case PG_QUERY__A__EXPR__KIND__AEXPR_NOT_DISTINCT:
    case PG_QUERY__A__EXPR__KIND__AEXPR_BETWEEN:
    case PG_QUERY__A__EXPR__KIND__AEXPR_NOT_BETWEEN:
      return true;
    default:
      return false;
  }
}

bool Rewriter::IsTextLiteral(const PNode* n) {
  return Is(n, PG_QUERY__NODE__NODE_A_CONST) && n->a_const->val_case == PG_QUERY__A__CONST__VAL_SVAL &&
         n->a_const->sval && n->a_const->sval->sval;
}

// Texts compared compare composed on both sides, wherever the comparison
// stands (a join's ON, WHERE, a select item, a key, CASE x WHEN): a
// literal as the program composes it (a unit "KG" stored with U+212A
// KELVIN SIGN, or followed by U+FE0F, is "KG"), any other value by the
// server. An index on the composed value (the schema's, for the codes and
// names the prints filter and join on) serves such a condition. A side
// plainly no text (a number, a date, a column the catalog tells is one)
// leaves the comparison as it is, so does a row compared whole (rows of
// one width compare pair by pair). A parameter is the program's value
// (composed as a print reads it) and stays bare, its type the server's to
// infer, unless a side stands for rows of either form.
void Rewriter::CompareComposed(const std::vector<PNode**>& sides, const std::vector<Got>& got, bool involves) {
  for (size_t i = 0; i < sides.size(); ++i)
    if (Is(*sides[i], PG_QUERY__NODE__NODE_ROW_EXPR)) return;  // a row compared with no row of its width
  if (!involves)
    for (size_t i = 0; i < sides.size(); ++i)
      if (got[i].notText && !IsNullConst(*sides[i])) return;
  for (size_t i = 0; i < sides.size(); ++i) ComposeSide(sides[i], got[i], involves);
}

void Rewriter::ComposeSide(PNode** side, const Got& g, bool involves) {
  if (IsTextLiteral(*side)) {
    ComposeLiteral(*side);
  } else if (involves || !Is(*side, PG_QUERY__NODE__NODE_PARAM_REF)) {
    Compose(side, g);
  }
}

void Rewriter::ComposeLiteral(PNode* n) {
  const char* text = n->a_const->sval->sval;
  const std::string composed = rtl::ComposedText(text);
  if (composed == text) return;
  n->a_const->sval->sval = Text(a_, composed);
  changed = true;
}

// Item k of each arm of `q`, rewritten, composed (a value that reads
// values of either form, compared); false where a "*" hides it.
bool Rewriter::ComposeItem(Select* q, size_t k) {
  if (!q) return false;
  if (q->op != PG_QUERY__SET_OPERATION__SETOP_NONE) return ComposeItem(q->larg, k) && ComposeItem(q->rarg, k);
  if (k >= q->n_target_list || !Is(q->target_list[k], PG_QUERY__NODE__NODE_RES_TARGET)) return false;
  PgQuery__ResTarget* t = q->target_list[k]->res_target;
  if (IsStar(t->val)) return false;
  if (!Plain(t->val)) {
    if (!t->name || !*t->name) t->name = Text(a_, ColumnName(t));  // the name it has before it is composed
    t->val = Composed(t->val);
  }
  return true;
}

Got Rewriter::SubLink(PgQuery__SubLink* l, Scope& sc, Ctx ctx) {
  if (!Is(l->subselect, PG_QUERY__NODE__NODE_SELECT_STMT)) {
    Refuse();
    return {};
  }
  Select* q = l->subselect->select_stmt;
  Scope* groupedOuter = ctx.inAggregate ? nullptr : sc.readsGroups && sc.grouped ? &sc : sc.groupedOuter;
  switch (l->sub_link_type) {
    case PG_QUERY__SUB_LINK_TYPE__ANY_SUBLINK:
    case PG_QUERY__SUB_LINK_TYPE__ALL_SUBLINK: {
      std::vector<PNode**> tests;
      if (Is(l->testexpr, PG_QUERY__NODE__NODE_ROW_EXPR)) {
        for (size_t i = 0; i < l->testexpr->row_expr->n_args; ++i) tests.push_back(&l->testexpr->row_expr->args[i]);
      } else if (l->testexpr) {
        tests.push_back(&l->testexpr);
      }
      // the tests and the sub-query's values compare composed, as any
      // texts compared do (a DISTINCT or grouped FROM item one level down
      // keeps one stored form of each set)
      std::vector<Got> got;
      const bool fed = GroupedOrDistinct(q);
      bool involves = fed, text = false;
      for (PNode** t : tests) {
        got.push_back(Expr(t, sc, {true, ctx.inAggregate}));
        involves = involves || got.back().involves;
        text = text || !got.back().notText;
      }
      const bool compose = involves || text;
      Query(q, &sc, groupedOuter, Role::Sub, compose);
      if (compose)
        for (size_t i = 0; i < tests.size(); ++i) ComposeSide(tests[i], got[i], involves);
      return {};
    }
    case PG_QUERY__SUB_LINK_TYPE__EXPR_SUBLINK: {
      bool compose = ctx.compare && (GroupedOrDistinct(q) || GivesMinOrMax(q));
      const std::vector<const Select*> arms = Arms(q);
      Query(q, &sc, groupedOuter, Role::Sub, compose);
      const Item item = ItemOf(arms, 0);
      if (ctx.compare && !compose && item.fed && !item.notText && !unsound) {
        // its value reads a group or a distinct set one level down
        if (!ComposeItem(q, 0)) Refuse();
        compose = true;
      }
      return {compose, compose, item.notText};
    }
    default:
      if (l->testexpr) Expr(&l->testexpr, sc, ctx);
      Query(q, &sc, groupedOuter, Role::Sub, false);
      return {};
  }
}
}  // namespace db::ora::rewrite
