#include "framework/C_FiltroGlobal2.h"

#include "framework/C_Pesquisa.h"
#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

const char* const SQL_Criterio[3] = {
    "select rpad(' ', 2) conector, rpad(' ', 30) campo, rpad(' ', 15) operador, rpad(' ', 40) valor1, "
    "rpad(' ', 40) valor2",
    "  from dual", " where 1 = 0"};

namespace {

const char* const kErroCriterio = "Erro no Critério de Seleção!";

struct TOperador {
  const char* palavra;
  const char* sql;
  const char* antes;  // LIKE pattern around the value
  const char* depois;
};
constexpr TOperador kOperadores[] = {
    {"IGUAL", "=", "", ""},        {"DIFERENTE", "<>", "", ""},     {"MAIOR", ">", "", ""},
    {"MAIOR IGUAL", ">=", "", ""}, {"MENOR", "<", "", ""},          {"MENOR IGUAL", "<=", "", ""},
    {"INICIADO", "LIKE", "", "%"}, {"FINALIZADO", "LIKE", "%", ""}, {"CONTENDO", "LIKE", "%", "%"},
    {"ENTRE", "BETWEEN", "", ""},  {"NULO", "IS NULL", "", ""},     {"DENTRO", "IN", "", ""},
};

const TOperador* Operador(const std::string& palavra) {
  for (const TOperador& o : kOperadores) {
    if (palavra == o.palavra) return &o;
  }
  return nullptr;
}

std::string Texto(const db::TDataSet& ds, const char* campo) { return rtl::Trim(ds.FieldByName(campo)->AsString()); }

}  // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(rtl::TComponent* AOwner) : TForm(AOwner) {
  SetName("F_FiltroGlobal2");
  SetCaption("Filtro");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetPosition(ui::TPosition::poScreenCenter);

  Q_Criterio = framework::Consulta(this, "Q_Criterio");
  for (const char* linha : SQL_Criterio) Q_Criterio->SQL().Add(linha);
  Upd_Criterio = ui::New<db::TUpdateSQL>(this, "Upd_Criterio");
  Upd_Criterio->ModifySQL().Add("/* inserido para permitir alterar */");
  Upd_Criterio->InsertSQL().Add("/* inserido para permitir inserir */");
  Upd_Criterio->DeleteSQL().Add("/* inserido para permitir excluir */");
  Q_Criterio->SetCachedUpdates(true);
  Q_Criterio->SetUpdateObject(Upd_Criterio);
  Q_Criterio->OnNewRecord = ui::Bind(this, &TF_FiltroGlobal2::Q_CriterioNewRecord);
  DataSource1 = ui::New<db::TDataSource>(this, "DataSource1");
  DataSource1->SetDataSet(Q_Criterio);

  Label1 = framework::Rotulo(this, this, "Label1", "Critério de Seleção");
  Label2 = framework::Rotulo(this, this, "Label2", "Campo");
  Label3 = framework::Rotulo(this, this, "Label3", "Operador");
  Label4 = framework::Rotulo(this, this, "Label4", "Valor");

  DBCtrlGrid1 = ui::New<ui::TDBCtrlGrid>(this, "DBCtrlGrid1", this);
  DBCtrlGrid1->SetDataSource(DataSource1);
  DBCtrlGrid1->SetRowCount(8);
  DBComboBox3 = ui::New<ui::TDBComboBox>(this, "DBComboBox3", DBCtrlGrid1);
  DBComboBox3->SetDataSource(DataSource1);
  DBComboBox3->SetDataField("CONECTOR");
  DBComboBox3->Items().Add("E");
  DBComboBox3->Items().Add("OU");
  DBComboBox1 = ui::New<ui::TDBComboBox>(this, "DBComboBox1", DBCtrlGrid1);
  DBComboBox1->SetDataSource(DataSource1);
  DBComboBox1->SetDataField("CAMPO");
  DBComboBox2 = ui::New<ui::TDBComboBox>(this, "DBComboBox2", DBCtrlGrid1);
  DBComboBox2->SetDataSource(DataSource1);
  DBComboBox2->SetDataField("OPERADOR");
  DBComboBox2->SetSorted(true);
  for (const TOperador& o : kOperadores) DBComboBox2->Items().Add(o.palavra);
  DBEdit1 = ui::New<ui::TDBEdit>(this, "DBEdit1", DBCtrlGrid1);
  DBEdit1->SetDataSource(DataSource1);
  DBEdit1->SetDataField("VALOR1");
  DBEdit2 = ui::New<ui::TDBEdit>(this, "DBEdit2", DBCtrlGrid1);
  DBEdit2->SetDataSource(DataSource1);
  DBEdit2->SetDataField("VALOR2");
  DBEdit2->SetCursor(ui::crNo);

  DBNavigator1 = ui::New<ui::TDBNavigator>(this, "DBNavigator1", this);
  DBNavigator1->SetDataSource(DataSource1);
  DBNavigator1->SetVisibleButtons((1u << ui::nbInsert) | (1u << ui::nbDelete));
  DBNavigator1->SetConfirmDelete(false);

  ToolBar1 = ui::New<ui::TPanel>(this, "ToolBar1", this);
  B_OK = ui::New<ui::TSpeedButton>(this, "B_OK", ToolBar1);
  B_OK->SetCaption("&OK");
  B_Cancela = ui::New<ui::TSpeedButton>(this, "B_Cancela", ToolBar1);
  B_Cancela->SetCaption("&Cancela");

  QryTeste = framework::Consulta(this, "QryTeste");

  B_OK->OnClick = ui::Bind(this, &TF_FiltroGlobal2::B_OKClick);
  B_Cancela->OnClick = ui::Bind(this, &TF_FiltroGlobal2::B_CancelaClick);
  DBComboBox2->OnChange = ui::Bind(this, &TF_FiltroGlobal2::DBComboBox2Change);
  DBEdit1->OnClick = ui::Bind(this, &TF_FiltroGlobal2::DBEdit1Click);
  DBEdit2->OnEnter = ui::Bind(this, &TF_FiltroGlobal2::DBEdit2Enter);
  DBEdit2->OnClick = ui::Bind(this, &TF_FiltroGlobal2::DBEdit2Enter);
  DBEdit2->OnDblClick = ui::Bind(this, &TF_FiltroGlobal2::DBEdit2Enter);
}

void TF_FiltroGlobal2::Filtro(db::TQuery*& MTable) {
  MTable->GetFieldNames(DBComboBox1->Items());
  CampoDefault = MTable->FieldCount() > 0 ? MTable->Fields(0)->FieldName() : std::string();
  ParametersValues.clear();
  nomesParametros_.clear();
  for (int i = 0; i < MTable->Params().Count(); ++i) {
    ParametersValues.push_back(MTable->Params()[i]->Value());
    nomesParametros_.push_back(MTable->Params()[i]->Name());
  }

  rtl::TStringList l;
  l.Assign(MTable->SQL());
  if (!Q_Criterio->Active()) Q_Criterio->Open();
  Q_Criterio->First();
  OK = false;
  if (ShowModal() != ui::mrOk) return;
  Q_Criterio->CheckBrowseMode();

  const int b = UltimaLinhaCom(l, MarcadorWhere);
  const int n = UltimaLinhaCom(l, MarcadorOrderBy);
  rtl::TStringList cauda;
  if (n != 0) {
    while (l.Count() > n) {
      cauda.Add(l[n]);
      l.Delete(n);
    }
  }
  if (b != 0) {
    while (l.Count() > b) l.Delete(b);
  }

  // The criteria's parameters take names the list's own text does not use.
  std::string prefixo = "CRITERIO";
  for (const std::string& proprio : db::ParseParamNames(l.Text() + cauda.Text())) {
    while (rtl::AnsiStartsText(prefixo, proprio)) prefixo += "X";
  }
  std::vector<std::string> linhas;
  std::vector<TValorCriterio> valores;
  if (!MontaCriterio(*MTable, prefixo, linhas, valores)) return;
  if (!linhas.empty()) {
    l.Add(std::string(MarcadorWhere));
    l.Add("WHERE ");
    for (const std::string& s : linhas) l.Add(s);
  }

  if (!TestaCriterio(l, valores)) {
    ui::MessageDlg(kErroCriterio, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  MTable->Close();
  l.AddStrings(cauda);
  MTable->SQL().Assign(l);
  Liga(*MTable, valores);
  MTable->Open();
  OK = true;
}

bool TF_FiltroGlobal2::MontaCriterio(db::TQuery& tabela, const std::string& prefixo, std::vector<std::string>& linhas,
                                     std::vector<TValorCriterio>& valores) {
  auto recusa = [](const std::string& motivo) {
    ui::MessageDlg(std::string(kErroCriterio) + "\r" + motivo, ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  };
  auto liga = [&](db::TField* campo, const std::string& texto, bool padrao) {
    TValorCriterio v;
    v.Nome = prefixo + rtl::IntToStr(static_cast<int64_t>(valores.size()) + 1);
    if (padrao || campo->DataType() == db::TFieldType::ftString) {
      v.Tipo = db::TFieldType::ftString;
      v.Valor = texto;
    } else if (campo->ClassName() == "TDateTimeField") {
      rtl::TDateTime d;
      if (!rtl::TryStrToDate(texto, d)) {
        ui::MessageDlg("Data Inválida!\n\rFormato válido : DD/MM/AAAA", ui::TMsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
      }
      v.Tipo = db::TFieldType::ftDateTime;
      v.Valor = d;
    } else {
      v.Tipo = campo->DataType();
      double numero = 0;
      v.Valor = rtl::TryStrToFloat(texto, numero) ? rtl::Variant(numero) : rtl::Variant(texto);
    }
    valores.push_back(v);
    return ":" + v.Nome;
  };

  bool primeira = true;
  for (Q_Criterio->First(); !Q_Criterio->Eof(); Q_Criterio->Next()) {
    std::string conector;
    if (!primeira) {
      const std::string c = rtl::AnsiUpperCase(Texto(*Q_Criterio, "CONECTOR"));
      if (c == "E") {
        conector = "AND";
      } else if (c == "OU") {
        conector = "OR";
      } else {
        return recusa("Conector inválido: \"" + c + "\" (use E ou OU).");
      }
    }
    const std::string nomeCampo = Texto(*Q_Criterio, "CAMPO");
    db::TField* campo = nullptr;
    for (int i = 0; i < tabela.FieldCount() && campo == nullptr; ++i) {
      if (tabela.Fields(i)->FieldName() == nomeCampo) campo = tabela.Fields(i);
    }
    for (int i = 0; i < tabela.FieldCount() && campo == nullptr; ++i) {
      if (rtl::AnsiSameText(tabela.Fields(i)->FieldName(), nomeCampo)) campo = tabela.Fields(i);
    }
    if (campo == nullptr) return recusa("Campo não disponível: \"" + nomeCampo + "\".");
    const std::string palavra = rtl::AnsiUpperCase(Texto(*Q_Criterio, "OPERADOR"));
    const TOperador* op = Operador(palavra);
    if (op == nullptr) return recusa("Operador inválido: \"" + palavra + "\".");

    const std::string v1 = Texto(*Q_Criterio, "VALOR1");
    std::string valor;
    if (palavra == "NULO") {
      valor = "";
    } else if (palavra == "ENTRE") {
      valor = liga(campo, v1, false);
      valor += " AND " + liga(campo, Texto(*Q_Criterio, "VALOR2"), false);
    } else if (palavra == "DENTRO") {
      rtl::TStringList elementos;
      elementos.StrictDelimiter = true;
      elementos.Delimiter = ',';
      elementos.SetDelimitedText(v1);
      valor = "(";
      for (int i = 0; i < elementos.Count(); ++i) {
        valor += (i > 0 ? ", " : "") + liga(campo, rtl::Trim(elementos[i]), false);
      }
      valor += ")";
    } else {
      const bool padrao = std::string(op->sql) == "LIKE";
      valor = liga(campo, std::string(op->antes) + v1 + op->depois, padrao);
    }
    linhas.push_back(conector + "  " + AspasCampo(campo->FieldName()) + " " + op->sql + " " + valor);
    primeira = false;
  }
  return true;
}

void TF_FiltroGlobal2::Liga(db::TQuery& q, const std::vector<TValorCriterio>& valores) const {
  // The list's own parameters, then the criteria's.
  for (size_t i = 0; i < nomesParametros_.size(); ++i) {
    if (db::TParam* p = q.Params().FindParam(nomesParametros_[i])) p->SetValue(ParametersValues[i]);
  }
  for (const TValorCriterio& v : valores) {
    db::TParam* p = q.ParamByName(v.Nome);
    p->SetDataType(v.Tipo);
    p->SetValue(v.Valor);
  }
}

bool TF_FiltroGlobal2::TestaCriterio(const rtl::TStringList& sql, const std::vector<TValorCriterio>& valores) {
  bool passou = false;
  try {
    QryTeste->Close();
    QryTeste->SQL().Assign(sql);
    QryTeste->SQL().Add(valores.empty() && Q_Criterio->IsEmpty() ? "WHERE 1 = 0" : "AND 1 = 0");
    Liga(*QryTeste, valores);
    QryTeste->Open();
    passou = QryTeste->Active();
  } catch (const rtl::Exception&) {
    passou = false;
  }
  QryTeste->Close();
  return passou;
}

void TF_FiltroGlobal2::B_OKClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrOk); }
void TF_FiltroGlobal2::B_CancelaClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrCancel); }

void TF_FiltroGlobal2::Q_CriterioNewRecord(db::TDataSet* DataSet) {
  DataSet->FieldByName("CONECTOR")->SetAsString("E");
  DataSet->FieldByName("OPERADOR")->SetAsString("IGUAL");
  if (rtl::Trim(DBComboBox1->Text()).empty()) DataSet->FieldByName("CAMPO")->SetAsString(CampoDefault);
}

void TF_FiltroGlobal2::DBComboBox2Change(rtl::TObject* /*Sender*/) {
  const std::string op = rtl::Trim(DBComboBox2->Text());
  if (Q_Criterio->State() != db::dsEdit && Q_Criterio->State() != db::dsInsert) Q_Criterio->Edit();
  if (op == "NULO") Q_Criterio->FieldByName("VALOR1")->Clear();
  if (op != "ENTRE") Q_Criterio->FieldByName("VALOR2")->Clear();
}

void TF_FiltroGlobal2::DBEdit1Click(rtl::TObject* /*Sender*/) {
  const bool nulo = rtl::Trim(DBComboBox2->Text()) == "NULO";
  DBEdit1->SetReadOnly(nulo);
  DBEdit1->SetCursor(nulo ? ui::crNo : ui::crIBeam);
}

void TF_FiltroGlobal2::DBEdit2Enter(rtl::TObject* /*Sender*/) {
  const bool entre = rtl::Trim(DBComboBox2->Text()) == "ENTRE";
  DBEdit2->SetReadOnly(!entre);
  DBEdit2->SetCursor(entre ? ui::crIBeam : ui::crNo);
}
