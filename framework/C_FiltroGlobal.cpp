#include "framework/C_FiltroGlobal.h"

#include <set>

#include "framework/C_CriterioFiltro.h"
#include "framework/C_Pesquisa.h"
#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

TF_FiltroGlobal* F_FiltroGlobal = nullptr;

namespace {

const char* const kErroFiltro = "Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r";

// A prefix for the criterion's parameters that the statement does not use.
std::string PrefixoLivre(const std::string& sql) {
  const std::vector<std::string> usados = db::ParseParamNames(sql);
  std::string prefixo = "FILTRO";
  for (bool livre = false; !livre;) {
    livre = true;
    for (const std::string& u : usados) {
      if (rtl::AnsiStartsText(prefixo + "_", u)) {
        livre = false;
        prefixo += "X";
        break;
      }
    }
  }
  return prefixo;
}

}  // namespace

TF_FiltroGlobal::TF_FiltroGlobal(rtl::TComponent* AOwner) : TForm(AOwner) {
  SetName("F_FiltroGlobal");
  SetCaption("Filtro");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);

  PageControl1 = ui::New<ui::TPageControl>(this, "PageControl1", this);
  TabSheet1 = ui::New<ui::TTabSheet>(this, "TabSheet1");
  TabSheet1->SetPageControl(PageControl1);
  TabSheet1->SetCaption("Critério de Seleção");
  Label1 = framework::Rotulo(this, TabSheet1, "Label1", "Campos disponíveis");
  ListFieldWhere = ui::New<ui::TListBox>(this, "ListFieldWhere", TabSheet1);
  ListFieldWhere->SetSorted(true);
  Label2 = framework::Rotulo(this, TabSheet1, "Label2", "Critério");
  MemoWhere = ui::New<ui::TMemo>(this, "MemoWhere", TabSheet1);
  SpeedButton1 = framework::Botao(this, TabSheet1, "SpeedButton1", "&Limpar");
  SpeedButton2 = framework::Botao(this, TabSheet1, "SpeedButton2", "&Restaurar");
  GroupBox1 = ui::New<ui::TGroupBox>(this, "GroupBox1", TabSheet1);
  GroupBox1->SetCaption("Operadores");
  SpeedButton3 = framework::Botao(this, GroupBox1, "SpeedButton3", "=", "Igual");
  SpeedButton6 = framework::Botao(this, GroupBox1, "SpeedButton6", "<>", "Diferente");
  SpeedButton14 = framework::Botao(this, GroupBox1, "SpeedButton14", "<", "Menor");
  SpeedButton16 = framework::Botao(this, GroupBox1, "SpeedButton16", ">", "Maior");
  SpeedButton13 = framework::Botao(this, GroupBox1, "SpeedButton13", "<=", "Menor ou Igual");
  SpeedButton15 = framework::Botao(this, GroupBox1, "SpeedButton15", ">=", "Maior ou Igual");
  SpeedButton7 = framework::Botao(this, GroupBox1, "SpeedButton7", "Iniciado por");
  SpeedButton11 = framework::Botao(this, GroupBox1, "SpeedButton11", "Contendo");
  SpeedButton10 = framework::Botao(this, GroupBox1, "SpeedButton10", "Finalizado por");
  SpeedButton12 = framework::Botao(this, GroupBox1, "SpeedButton12", "Período");
  SpeedButton9 = framework::Botao(this, GroupBox1, "SpeedButton9", "E");
  SpeedButton8 = framework::Botao(this, GroupBox1, "SpeedButton8", "OU");
  SpeedButton4 = framework::Botao(this, GroupBox1, "SpeedButton4", "(", "Abre Parênteses");
  SpeedButton5 = framework::Botao(this, GroupBox1, "SpeedButton5", ")", "Fecha Parênteses");

  TabSheet2 = ui::New<ui::TTabSheet>(this, "TabSheet2");
  TabSheet2->SetPageControl(PageControl1);
  TabSheet2->SetCaption("Classificação");
  Label3 = framework::Rotulo(this, TabSheet2, "Label3", "Campos disponíveis");
  ListFieldOrder = ui::New<ui::TListBox>(this, "ListFieldOrder", TabSheet2);
  ListFieldOrder->SetSorted(true);
  B_adiciona = framework::Botao(this, TabSheet2, "B_adiciona", "&Adiciona >>");
  B_Remove = framework::Botao(this, TabSheet2, "B_Remove", "<< &Remove");
  Label4 = framework::Rotulo(this, TabSheet2, "Label4", "Classificar por");
  ListFieldOrderSelect = ui::New<ui::TListBox>(this, "ListFieldOrderSelect", TabSheet2);
  ckDesc = ui::New<ui::TCheckBox>(this, "ckDesc", TabSheet2);
  ckDesc->SetCaption("Decrescente");
  PageControl1->SetActivePage(TabSheet1);

  ToolBar1 = ui::New<ui::TPanel>(this, "ToolBar1", this);
  B_OK = framework::Botao(this, ToolBar1, "B_OK", "&OK");
  B_Cancela = framework::Botao(this, ToolBar1, "B_Cancela", "&Cancela");

  Query1 = framework::Consulta(this, "Query1");

  B_OK->OnClick = ui::Bind(this, &TF_FiltroGlobal::B_OKClick);
  B_Cancela->OnClick = ui::Bind(this, &TF_FiltroGlobal::B_CancelaClick);
  SpeedButton1->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton1Click);
  SpeedButton2->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton2Click);
  SpeedButton3->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton3Click);
  SpeedButton6->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton6Click);
  SpeedButton14->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton14Click);
  SpeedButton16->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton16Click);
  SpeedButton13->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton13Click);
  SpeedButton15->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton15Click);
  SpeedButton7->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton7Click);
  SpeedButton11->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton11Click);
  SpeedButton10->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton10Click);
  SpeedButton12->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton12Click);
  SpeedButton9->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton9Click);
  SpeedButton8->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton8Click);
  SpeedButton4->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton4Click);
  SpeedButton5->OnClick = ui::Bind(this, &TF_FiltroGlobal::SpeedButton5Click);
  B_adiciona->OnClick = ui::Bind(this, &TF_FiltroGlobal::B_adicionaClick);
  B_Remove->OnClick = ui::Bind(this, &TF_FiltroGlobal::B_RemoveClick);
  ListFieldOrder->OnDblClick = ui::Bind(this, &TF_FiltroGlobal::B_adicionaClick);
  ListFieldOrderSelect->OnDblClick = ui::Bind(this, &TF_FiltroGlobal::B_RemoveClick);
}

std::string TF_FiltroGlobal::Filtro(db::TQuery*& MainTable, bool Oculto) {
  MTable = MainTable;
  ParametersValues.clear();
  for (int i = 0; i < MTable->Params().Count(); ++i) {
    const db::TParam* p = MTable->Params()[i];
    ParametersValues.push_back({p->Value(), rtl::Variant(p->Name()), static_cast<int>(p->DataType())});
  }
  ParametersCount = static_cast<int>(ParametersValues.size());

  rtl::TStringList campos;
  MTable->GetFieldNames(campos);
  ListFieldWhere->Items().Assign(campos);
  ListFieldOrder->Items().Clear();
  const rtl::TStringList& escolhidos = ListFieldOrderSelect->Items();
  for (int i = 0; i < campos.Count(); ++i) {
    if (escolhidos.IndexOf(campos[i]) < 0 && escolhidos.IndexOf(campos[i] + " desc") < 0) {
      ListFieldOrder->Items().Add(campos[i]);
    }
  }
  StrWhere = MemoWhere->Text();

  if (Oculto) {
    B_OKClick(this);
    return ResultCommand;
  }
  if (ShowModal() == ui::mrOk) return ResultCommand;
  return MTable->SQL().Text();
}

void TF_FiltroGlobal::B_OKClick(rtl::TObject* /*Sender*/) {
  // The user's criterion, read by the grammar over the list's own fields.
  rtl::TStringList campos;
  MTable->GetFieldNames(campos);
  TCriterioAnalisado criterio;
  try {
    criterio = AnalisaCriterio(MemoWhere->Text(), campos, PrefixoLivre(SQL_MAINTABLE + "\n" + CONDICAO_EXTRA));
  } catch (const ECriterioInvalido& e) {
    ui::MessageDlg(kErroFiltro + e.Message, ui::TMsgDlgType::mtError, ui::mbOK);
    rtl::Abort();
  }

  const std::string m = rtl::Trim(criterio.Sql);
  const std::string e = rtl::Trim(CONDICAO_EXTRA);
  std::string c;
  if (!m.empty() && !e.empty()) {
    c = "(" + m + ") AND (" + e + ")";
  } else if (!m.empty()) {
    c = "(" + m + ")";
  } else if (!e.empty()) {
    c = "(" + e + ")";
  }
  std::string ordem;
  if (ListFieldOrderSelect->Items().Count() > 0) {
    ordem = std::string(MarcadorOrderBy) + " order by " +
            AjustaOrdenacao(rtl::Trim(ListFieldOrderSelect->Items().CommaText()));
  }
  const std::string base = "SELECT * FROM ( " + SQL_MAINTABLE + ") X";
  const std::string teste = base + (c.empty() ? " where 1 = 0" : " where " + rtl::Trim(c) + " and 1 = 0") + ordem;
  ResultCommand = base + (c.empty() ? "" : " where " + rtl::Trim(c)) + ordem;

  // The list's parameters that the new statement uses, then the criterion's.
  const std::vector<std::string> usados = db::ParseParamNames(ResultCommand);
  std::set<std::string> criterioNomes;
  for (const TValorCriterio& v : criterio.Valores) criterioNomes.insert(rtl::UpperCase(v.Nome));
  TParametrosFiltro valores;
  for (const auto& p : ParametersValues) {
    const std::string nome = p[1].AsString();
    if (criterioNomes.count(rtl::UpperCase(nome)) != 0) continue;
    for (const std::string& u : usados) {
      if (rtl::SameText(u, nome)) {
        valores.push_back(p);
        break;
      }
    }
  }
  for (const TValorCriterio& v : criterio.Valores) {
    valores.push_back({v.Valor, rtl::Variant(v.Nome), static_cast<int>(v.Tipo)});
  }

  try {
    Query1->Close();
    Query1->SQL().SetText(teste);
    for (const auto& p : valores) {
      db::TParam* param = Query1->ParamByName(p[1].AsString());
      param->SetDataType(static_cast<db::TFieldType>(p[2].AsInteger()));
      param->SetValue(p[0]);
    }
    Query1->Open();
    Query1->Close();
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const rtl::Exception& ex) {
    Query1->Close();
    ui::MessageDlg(kErroFiltro + ex.Message, ui::TMsgDlgType::mtError, ui::mbOK);
    rtl::Abort();
  }
  ParametersValues = std::move(valores);
  ParametersCount = static_cast<int>(ParametersValues.size());
  SetModalResult(ui::mrOk);
}

void TF_FiltroGlobal::B_CancelaClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrCancel); }

void TF_FiltroGlobal::SpeedButton1Click(rtl::TObject* /*Sender*/) { MemoWhere->Clear(); }
void TF_FiltroGlobal::SpeedButton2Click(rtl::TObject* /*Sender*/) { MemoWhere->SetText(StrWhere); }

std::string TF_FiltroGlobal::CampoSelecionado() const {
  const int i = ListFieldWhere->ItemIndex();
  return i < 0 ? std::string() : ListFieldWhere->Items()[i];
}

void TF_FiltroGlobal::Acrescenta(const std::string& texto) {
  if (!texto.empty()) MemoWhere->SetText(MemoWhere->Text() + texto);
}

std::string TF_FiltroGlobal::FormataValor(const std::string& valor) {
  db::TField* campo = MTable->FindField(CampoSelecionado());
  const std::string classe = campo != nullptr ? campo->ClassName() : std::string();
  if (classe == "TStringField") return rtl::QuotedStr(valor);
  if (classe == "TDateTimeField") {
    rtl::TDateTime d;
    if (!rtl::TryStrToDate(valor, d)) {
      ui::MessageDlg("Data Inválida!\n\rEstilo válido : DD/MM/AAAA", ui::TMsgDlgType::mtError, ui::mbOK);
      rtl::Abort();
    }
    return "TO_DATE('" + rtl::FormatDateTime("dd/mm/yyyy", d) + "', 'DD-MM-YYYY')";
  }
  return valor;
}

std::string TF_FiltroGlobal::Expressao(const std::string& titulo, const std::string& operador) {
  const std::string valor = ui::InputBox(titulo, "", "");
  const std::string campo = CampoSelecionado();
  if (campo.empty()) {
    ui::MessageDlg("Selecione um campo disponível!", ui::TMsgDlgType::mtError, ui::mbOK);
    return {};
  }
  if (valor.empty()) return {};
  return " " + AspasCampo(campo) + " " + rtl::Trim(operador) + " " + FormataValor(valor);
}

std::string TF_FiltroGlobal::ExpressaoLike(int opcao) {
  const std::string campo = CampoSelecionado();
  if (campo.empty()) throw rtl::Exception("Nenhum campo foi selecionado !");
  const char* titulo = opcao == 1 ? "Iniciado por" : opcao == 2 ? "Contendo" : "Finalizado por";
  const std::string valor = rtl::Trim(ui::InputBox(titulo, "", ""));
  if (valor.empty()) return {};
  const std::string padrao = opcao == 1 ? valor + "%" : opcao == 2 ? "%" + valor + "%" : "%" + valor;
  return " " + AspasCampo(campo) + " like " + rtl::QuotedStr(padrao);
}

void TF_FiltroGlobal::SpeedButton3Click(rtl::TObject*) { Acrescenta(Expressao("Valor igual a", "=")); }
void TF_FiltroGlobal::SpeedButton6Click(rtl::TObject*) { Acrescenta(Expressao("Diferente de", "<>")); }
void TF_FiltroGlobal::SpeedButton14Click(rtl::TObject*) { Acrescenta(Expressao("Menor que", "<")); }
void TF_FiltroGlobal::SpeedButton16Click(rtl::TObject*) { Acrescenta(Expressao("Maior que", ">")); }
void TF_FiltroGlobal::SpeedButton13Click(rtl::TObject*) { Acrescenta(Expressao("Menor ou igual a", "<=")); }
void TF_FiltroGlobal::SpeedButton15Click(rtl::TObject*) { Acrescenta(Expressao("Maior ou igual a", ">=")); }
void TF_FiltroGlobal::SpeedButton7Click(rtl::TObject*) { Acrescenta(ExpressaoLike(1)); }
void TF_FiltroGlobal::SpeedButton11Click(rtl::TObject*) { Acrescenta(ExpressaoLike(2)); }
void TF_FiltroGlobal::SpeedButton10Click(rtl::TObject*) { Acrescenta(ExpressaoLike(3)); }
void TF_FiltroGlobal::SpeedButton9Click(rtl::TObject*) { Acrescenta(" AND "); }
void TF_FiltroGlobal::SpeedButton8Click(rtl::TObject*) { Acrescenta(" OR "); }
void TF_FiltroGlobal::SpeedButton4Click(rtl::TObject*) { Acrescenta(" ( "); }
void TF_FiltroGlobal::SpeedButton5Click(rtl::TObject*) { Acrescenta(" ) "); }

void TF_FiltroGlobal::SpeedButton12Click(rtl::TObject* /*Sender*/) {
  const std::string campo = CampoSelecionado();
  if (campo.empty()) {
    ui::MessageDlg("Selecione um campo disponível!", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  const std::string de = FormataValor(ui::InputBox("Valor Inicial", "", ""));
  const std::string ate = FormataValor(ui::InputBox("Valor Final", "", ""));
  MemoWhere->SetText(MemoWhere->Text() + " " + AspasCampo(campo) + " BETWEEN " + de + " AND " + ate);
}

void TF_FiltroGlobal::B_adicionaClick(rtl::TObject* /*Sender*/) {
  const int i = ListFieldOrder->ItemIndex();
  if (i < 0) return;
  const std::string campo = ListFieldOrder->Items()[i];
  ListFieldOrderSelect->Items().Add(ckDesc->Checked() ? campo + " desc" : campo);
  ListFieldOrder->Items().Delete(i);
}

void TF_FiltroGlobal::B_RemoveClick(rtl::TObject* /*Sender*/) {
  const int i = ListFieldOrderSelect->ItemIndex();
  if (i < 0) return;
  std::string campo = ListFieldOrderSelect->Items()[i];
  if (rtl::RightStr(campo, 5) == " desc") campo = rtl::Copy(campo, 1, rtl::Length(campo) - 5);
  ListFieldOrder->Items().Add(campo);
  ListFieldOrderSelect->Items().Delete(i);
}

std::string AjustaOrdenacao(std::string texto) {
  // "CODIGO desc" (quoted by the comma text) becomes "CODIGO" desc.
  for (;;) {
    const int p = rtl::Pos(" desc\"", rtl::LowerCase(texto));
    if (p == 0) break;
    rtl::Delete(texto, p + 5, 1);
    rtl::Insert("\"", texto, p);
  }
  return texto;
}

bool ComandoAlterado(db::TQuery& query, const std::string& comando, const TParametrosFiltro& valores) {
  if (!rtl::AnsiSameText(rtl::Trim(query.SQL().Text()), rtl::Trim(comando))) return true;
  for (const auto& p : valores) {
    const db::TParam* param = query.Params().FindParam(p[1].AsString());
    if (param == nullptr) return true;
    const rtl::Variant& atual = param->Value();
    if (atual.IsNumeric() != p[0].IsNumeric() || atual.IsNull() != p[0].IsNull()) return true;
    if (atual.IsNumeric() ? atual.AsFloat() != p[0].AsFloat() : rtl::VarToStr(atual) != rtl::VarToStr(p[0])) {
      return true;
    }
  }
  return false;
}
