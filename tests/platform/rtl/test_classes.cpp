#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/rtl/classes.h"
#include "platform/rtl/extenso.h"

using namespace rtl;

namespace {
std::vector<std::string> Lines(const TStringList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(l[i]);
  return out;
}
using V = std::vector<std::string>;
}  // namespace

TEST(StringListTest, AddInsertDelete) {
  TStringList l;
  EXPECT_EQ(l.Add("b"), 0);
  EXPECT_EQ(l.Add("c"), 1);
  l.Insert(0, "a");
  EXPECT_EQ(Lines(l), (V{"a", "b", "c"}));
  l.Delete(1);
  EXPECT_EQ(Lines(l), (V{"a", "c"}));
  l.SetStrings(1, "z");
  l.Exchange(0, 1);
  EXPECT_EQ(Lines(l), (V{"z", "a"}));
  l.Move(0, 1);
  EXPECT_EQ(Lines(l), (V{"a", "z"}));
  EXPECT_THROW(l[2], EListError);
  EXPECT_THROW(l.Delete(-1), EListError);
  EXPECT_THROW(l.Insert(5, "x"), EListError);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

TEST(StringListTest, TextJoinsWithCrLfAndSplitsOnAnyBreak) {
  TStringList l{"a", "b"};
  EXPECT_EQ(l.Text(), "a\r\nb\r\n");
  struct Row {
    const char* text;
    V lines;
  } rows[] = {
      {"a\r\nb", {"a", "b"}},       {"a\nb\n", {"a", "b"}},  {"a\rb", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}}, {"", {}},               {"\n", {""}},
      {"a\n\rb", {"a", "", "b"}},   {"São\r\nJoão", {"São", "João"}},
  };
  for (const auto& r : rows) {
    l.SetText(r.text);
    EXPECT_EQ(Lines(l), r.lines) << r.text;
  }
  TStringList empty;
  EXPECT_EQ(empty.Text(), "");
}

TEST(StringListTest, CommaTextQuotesWhatNeedsIt) {
  TStringList l{"a", "b c", "d,e", "f\"g", ""};
  EXPECT_EQ(l.CommaText(), "a,\"b c\",\"d,e\",\"f\"\"g\",");
  TStringList one{""};
  EXPECT_EQ(one.CommaText(), "\"\"");
  struct Row {
    const char* text;
    V lines;
  } rows[] = {
      {"a,\"b c\",d", {"a", "b c", "d"}},
      {"a b,c", {"a", "b", "c"}},  // blanks separate too
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"\"x\"\"y\"", {"x\"y"}},
      {" a , b ", {"a", "b"}},
      {"", {}},
      {"São,João", {"São", "João"}},
  };
  for (const auto& r : rows) {
    l.SetCommaText(r.text);
    EXPECT_EQ(Lines(l), r.lines) << r.text;
  }
}

TEST(StringListTest, DelimitedTextWithStrictDelimiter) {
  TStringList l;
  l.Delimiter = ';';
  l.StrictDelimiter = true;
  l.SetDelimitedText("a b;c;;d ");
  EXPECT_EQ(Lines(l), (V{"a b", "c", "", "d "}));
  EXPECT_EQ(l.DelimitedText(), "a b;c;;d ");
  l.StrictDelimiter = false;
  l.SetDelimitedText("x y;z");
  EXPECT_EQ(Lines(l), (V{"x", "y", "z"}));
  EXPECT_EQ(l.CommaText(), "x,y,z");
  EXPECT_EQ(l.Delimiter, ';');  // CommaText leaves the list's own delimiter alone
}

TEST(StringListTest, NameValuePairs) {
  TStringList l{"Nome=João", "nome=Maria", "Cidade=São Paulo", "solto"};
  EXPECT_EQ(l.Values("NOME"), "João");  // first match, case ignored
  EXPECT_EQ(l.Values("cidade"), "São Paulo");
  EXPECT_EQ(l.Values("x"), "");
  EXPECT_EQ(l.Values("solto"), "");
  EXPECT_EQ(l.IndexOfName("CIDADE"), 2);
  EXPECT_EQ(l.Names(0), "Nome");
  EXPECT_EQ(l.Names(3), "");
  EXPECT_EQ(l.ValueFromIndex(2), "São Paulo");
  EXPECT_EQ(l.ValueFromIndex(3), "");
  l.SetValues("Cidade", "Recife");
  EXPECT_EQ(l[2], "Cidade=Recife");
  l.SetValues("UF", "PE");
  EXPECT_EQ(l[4], "UF=PE");
  l.SetValues("UF", "");
  EXPECT_EQ(l.IndexOfName("UF"), -1);
  EXPECT_EQ(l.Count(), 4);
  TStringList eq{"A=1=2"};
  EXPECT_EQ(eq.Values("A"), "1=2");
}

TEST(StringListTest, IndexOfIgnoresCaseUnlessAsked) {
  TStringList l{"joão", "Maria"};
  EXPECT_EQ(l.IndexOf("JOÃO"), 0);
  EXPECT_EQ(l.IndexOf("joao"), -1);
  l.CaseSensitive = true;
  EXPECT_EQ(l.IndexOf("JOÃO"), -1);
  EXPECT_EQ(l.IndexOf("Maria"), 1);
  TObject o;
  l.AddObject("x", &o);
  EXPECT_EQ(l.IndexOfObject(&o), 2);
  EXPECT_EQ(l.Objects(2), &o);
}

TEST(StringListTest, SortedListsAndFind) {
  TStringList l{"Zebra", "ação", "banana", "Abacaxi"};
  l.SetSorted(true);
  EXPECT_EQ(Lines(l), (V{"Abacaxi", "ação", "banana", "Zebra"}));
  int index = -1;
  EXPECT_TRUE(l.Find("BANANA", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(l.Find("b", index));
  EXPECT_EQ(index, 2);  // where it would go
  EXPECT_FALSE(l.Find("zz", index));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(l.Add("cereja"), 3);
  EXPECT_EQ(l.Add("Banana"), 2);  // dupIgnore: the existing line's index, nothing added
  EXPECT_EQ(l.Count(), 5);
  EXPECT_EQ(l.IndexOf("CEREJA"), 3);
  EXPECT_THROW(l.Insert(0, "x"), EListError);
  EXPECT_THROW(l.SetStrings(0, "x"), EListError);
  l.Duplicates = TDuplicates::dupError;
  EXPECT_THROW(l.Add("banana"), EListError);
  l.Duplicates = TDuplicates::dupAccept;
  l.Add("banana");
  EXPECT_EQ(l.Count(), 6);
  l.SetSorted(false);
  l.Add("a");
  EXPECT_EQ(l[l.Count() - 1], "a");
}

TEST(StringListTest, CustomSortAndChangeEvents) {
  TStringList l{"ccc", "a", "bb"};
  l.CustomSort([](const TStringList& s, int a, int b) {
    return static_cast<int>(s[a].size()) - static_cast<int>(s[b].size());
  });
  EXPECT_EQ(Lines(l), (V{"a", "bb", "ccc"}));
  int changes = 0;
  l.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &l);
    ++changes;
  };
  l.SetText("x\r\ny\r\nz");
  EXPECT_EQ(changes, 1);
  l.Add("w");
  EXPECT_EQ(changes, 2);
  l.BeginUpdate();
  l.Add("1");
  l.Add("2");
  l.EndUpdate();
  EXPECT_EQ(changes, 3);
}

TEST(StringListTest, AssignEqualsAndFiles) {
  TStringList a{"um", "dois"};
  TStringList b;
  b.Assign(a);
  EXPECT_TRUE(b.Equals(a));
  b.Add("três");
  EXPECT_FALSE(b.Equals(a));
  a.AddStrings(b);
  EXPECT_EQ(a.Count(), 5);

  const std::string path = GetTempDir() + "quelm_rtl_stringlist_test.txt";
  b.SaveToFile(path);
  TStringList c;
  c.LoadFromFile(path);
  EXPECT_EQ(Lines(c), (V{"um", "dois", "três"}));
  {
    std::ofstream f(path, std::ios::binary);
    f << "\xEF\xBB\xBFlinha\n";
  }
  c.LoadFromFile(path);
  EXPECT_EQ(Lines(c), (V{"linha"}));
  std::remove(path.c_str());
  EXPECT_THROW(c.LoadFromFile(path), EInOutError);
}

// ---- TComponent ------------------------------------------------------------------

namespace {
std::vector<std::string>* g_freed = nullptr;

class Tracked : public TComponent {
 public:
  Tracked(TComponent* owner, const std::string& name) : TComponent(owner) { SetName(name); }
  ~Tracked() override {
    if (g_freed != nullptr) g_freed->push_back(Name());
  }
};

// Keeps a pointer to another component and drops it when told that one is freed.
class Watcher : public TComponent {
 public:
  using TComponent::TComponent;
  void Watch(TComponent* c) {
    target = c;
    if (c != nullptr) c->FreeNotification(this);
  }
  TComponent* target = nullptr;
  int removals = 0;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == TOperation::opRemove && c == target) {
      target = nullptr;
      ++removals;
    }
  }
};

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override { g_freed = &freed; }
  void TearDown() override { g_freed = nullptr; }
  std::vector<std::string> freed;
};
}  // namespace

TEST_F(ComponentTest, OwnerFreesOwnedComponentsLastFirst) {
  auto* form = new Tracked(nullptr, "Form");
  auto* a = new Tracked(form, "A");
  new Tracked(form, "B");
  new Tracked(a, "A1");
  EXPECT_EQ(form->ComponentCount(), 2);
  EXPECT_EQ(a->Owner(), form);
  EXPECT_EQ(form->Components(1)->Name(), "B");
  EXPECT_EQ(a->ComponentIndex(), 0);
  EXPECT_EQ(form->ComponentIndex(), -1);
  delete form;
  // Each destructor body runs before its owned components go; those go last first.
  EXPECT_EQ(freed, (V{"Form", "B", "A", "A1"}));
}

TEST_F(ComponentTest, FreeingAComponentTakesItFromItsOwner) {
  Tracked form(nullptr, "Form");
  auto* a = new Tracked(&form, "A");
  new Tracked(&form, "B");
  delete a;
  EXPECT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(form.FindComponent("a"), nullptr);
  EXPECT_EQ(form.FindComponent("b")->Name(), "B");  // names ignore case
  EXPECT_THROW(form.Components(5), EListError);
  TComponent* b = form.Components(0);
  FreeAndNil(b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(ComponentTest, NamesAreUniqueUnderOneOwner) {
  Tracked form(nullptr, "Form");
  new Tracked(&form, "Query");
  auto* other = new Tracked(&form, "Other");
  EXPECT_THROW(other->SetName("QUERY"), EComponentError);
  EXPECT_EQ(other->Name(), "Other");
  other->SetName("Query2");
  EXPECT_EQ(form.FindComponent("query2"), other);
}

TEST_F(ComponentTest, InsertComponentMovesOwnership) {
  Tracked f1(nullptr, "F1");
  Tracked f2(nullptr, "F2");
  auto* c = new Tracked(&f1, "C");
  f2.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &f2);
  EXPECT_EQ(f1.ComponentCount(), 0);
  EXPECT_EQ(f2.ComponentCount(), 1);
}

TEST_F(ComponentTest, FreeNotificationTellsTheWatcher) {
  Watcher w;
  auto* target = new TComponent();
  w.Watch(target);
  delete target;
  EXPECT_EQ(w.target, nullptr);
  EXPECT_EQ(w.removals, 1);

  // The other way round: the watcher goes first; freeing the target must not touch it.
  auto* w2 = new Watcher();
  auto* t2 = new TComponent();
  w2->Watch(t2);
  delete w2;
  delete t2;
}

TEST_F(ComponentTest, SiblingsHearOfARemovedComponent) {
  TComponent form;
  auto* w = new Watcher(&form);
  auto* query = new TComponent(&form);
  w->target = query;  // no FreeNotification: same owner
  delete query;
  EXPECT_EQ(w->target, nullptr);
}

namespace {
const TComponent* g_targetAtDestruction = nullptr;
class RecordingWatcher : public Watcher {
 public:
  using Watcher::Watcher;
  ~RecordingWatcher() override { g_targetAtDestruction = target; }
};
}  // namespace

TEST_F(ComponentTest, OwnerDestructionTellsTheSiblingsLeft) {
  auto* form = new TComponent();
  auto* w = new RecordingWatcher(form);
  w->target = new TComponent(form);  // inserted last, so freed first
  g_targetAtDestruction = w;         // anything but null
  delete form;
  EXPECT_EQ(g_targetAtDestruction, nullptr);
}

TEST_F(ComponentTest, ExtensoOwnedByAForm) {
  auto* form = new Tracked(nullptr, "Form");
  auto* ext = new TExtenso(form);
  ext->SetValue(2);
  EXPECT_EQ(ext->Text(), "dois reais");
  EXPECT_EQ(form->ComponentCount(), 1);
  delete form;  // frees the TExtenso too (ASan checks the leak)
}
