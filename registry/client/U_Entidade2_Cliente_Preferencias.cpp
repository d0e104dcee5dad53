/*
 * Builds the client form's preferences page and keeps its controls in step with the client record.
 * Two tables drive the repeated parts: a kBuscas row yields a code edit, a lookup button and a
 * description text, and a kCaixas row yields a bound checkbox. A code arrives by typing or through
 * a search, and both ways end in Sai, which validates it or fetches its description. Controls are
 * found by name, so the names tie handlers to controls. The static object at the end registers the
 * build, display and entry steps; the last two work on controls made by the first.
 */
#include "registry/client/U_Entidade2_Cliente_Preferencias.h"

#include "framework/C_Pesquisa.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"
#include "registry/registers/U_Tipo_Tabela.h"

using namespace registry::cliente;

namespace registry::cliente {

// The first call also creates the page control, so callers may come in any order. When a sheet
// with that nome already exists it is returned as it is and caption is ignored. Both components
// are owned by the form, which is what lets FindComponent find them on the next call.
ui::TTabSheet* SubPaginaPreferencias(TF_Entidade2_Cliente& f, const char* nome, const char* caption) {
  auto* paginas = dynamic_cast<ui::TPageControl*>(f.FindComponent("PgCtrl_Preferencias"));
  if (paginas == nullptr) {
    paginas = ui::New<ui::TPageControl>(&f, "PgCtrl_Preferencias", f.tsPreferencias);
    paginas->SetBounds(0, 330, 880, 260);
  }
  if (auto* p = dynamic_cast<ui::TTabSheet*>(f.FindComponent(nome))) return p;
  auto* p = ui::New<ui::TTabSheet>(&f, nome);
  p->SetPageControl(paginas);
  p->SetCaption(caption);
  return p;
}

}  // namespace registry::cliente

namespace {

// Yields null when no component has that name or it is of another class. Several callers
// dereference the result at once, so renaming a control means changing every string that looks it
// up.
template <class T>
T* Em(TF_Entidade2_Cliente& f, const char* nome) {
  return dynamic_cast<T*>(f.FindComponent(nome));
}
db::TField* Campo(TF_Entidade2_Cliente& f, const char* nome) { return f.qryCliente->FieldByName(nome); }
void Edita(TF_Entidade2_Cliente& f) {
  if (!f.Editando()) f.qryCliente->Edit();
}

// A coded field of the page: its edit, lookup button and text.
struct TBusca {
  const char* edit;
  const char* campo;
  const char* botao;
  const char* texto;      // the text field
  const char* tabela;     // its catalogue
  const char* chave;      // the catalogue's key
  const char* descricao;  // the catalogue's text column
  const char* sql;        // the search list
  bool palavra;           // TF_PesquisaGlobal (result 2, searched by `descricao`) instead of TF_PesquisaGlobal5
  bool f3Habilitado;      // F3 only while the button is enabled
};
// The handlers made in CriaPreferencias keep pointers into this array, so it must stay static.
// Busca appends a WHERE line to the sql of rows with palavra set, so that text must not already
// hold a WHERE or an ORDER BY.
const TBusca kBuscas[] = {
    {"DBETIPOTAB", "ID_TIPO_TABELA", "b_tipo_tabela", "DESCRICAO_TIPO_TABELA", "QUELM_VEN.TIPO_TABELA",
     "ID_TIPO_TABELA", "DESCRICAO",
     "SELECT /*PRG#4358*/ Descricao \"Descrição\", Id_Tipo_Tabela \"Código\" \r\n  FROM QUELM_VEN.Tipo_Tabela",
     true, true},
    {"dbeTipoFaturamento", "ID_TIPO_FATURAMENTO", "b_TipoFaturamento", "DESCRICAO_TIPO_FATURAMENTO",
     "QUELM_VEN.TIPO_FATURAMENTO", "ID_TIPO_FATURAMENTO", "DESCRICAO",
     "SELECT /*PRG#4358*/ Descricao \"Descrição\", Id_Tipo_Faturamento \"Código\" \r\n  FROM "
     "QUELM_VEN.Tipo_Faturamento",
     true, false},
    {"edtArquivoExportarFaturamento", "ID_ARQUIVO_FATURAMENTO", "btnArquivoExportarFaturamento",
     "DESCRICAO_ARQUIVO_FATURAMENTO", "QUELM_VEN.ARQUIVO_FATURAMENTO", "ID_ARQUIVO_FATURAMENTO", "DESCRICAO",
     "SELECT /*PRG#4358*/ AF.ID_ARQUIVO_FATURAMENTO \"Código\",                 AF.DESCRICAO \"Descrição\"            "
     "                       FROM QUELM_VEN.ARQUIVO_FATURAMENTO AF ORDER BY AF.DESCRICAO ASC ",
     false, false},
    {"DBEditFormaAnaliseCredito", "FORMA_ANALISE_CREDITO", "b_formaAnaliseCredito", "DESC_FORMA_ANALISE_CREDITO",
     "QUELM_FIN.TIPO_ANALISE_CREDITO", "ID_TIPO_ANALISE_CREDITO", "DESCRICAO",
     "SELECT ID_TIPO_ANALISE_CREDITO \"Código\"       ,DESCRICAO \"Descrição\"   FROM QUELM_FIN.TIPO_ANALISE_CREDITO  "
     "ORDER BY ID_TIPO_ANALISE_CREDITO ",
     false, false},
    {"DBE_LayoutEtiqueta", "LAYOUT_ETQ_CLIENTE_EXPEDICAO", "Btn_LayoutEtiqueta", "LAYOUT_ETQ_CLIENTE_DESCRICAO",
     "QUELM_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "DESCRICAO",
     "SELECT /*PRG#4358*/ id_layout_exp \"Código\"  ,     descricao \"Descrição\"                FROM "
     "quelm_ven.layout_exp                 WHERE ativo = 1                            ",
     false, false},
    {"DBEdit_LayoutExpedicao", "ID_LAYOUT_ARQUIVO_EXP_REC", "btn_LayoutExpedicao", "DESCRICAO_LAYOUT",
     "QUELM_VEN.LAYOUT_ARQUIVO_EXP_REC", "ID_LAYOUT_ARQUIVO_EXP_REC", "DESCRICAO",
     "SELECT id_layout_arquivo_exp_rec \"Código\"     ,     descricao                 \"Descrição\"  FROM "
     "quelm_ven.layout_arquivo_exp_rec       WHERE expedicao = 1                            AND ativo     = 1        "
     "                  ",
     false, false},
};

// The label layout must exist and be active.
void SaiLayoutEtiqueta(TF_Entidade2_Cliente& f, ui::TDBEdit* e) {
  const std::string texto = rtl::Trim(e->Text());
  if (texto.empty()) {
    Campo(f, "LAYOUT_ETQ_CLIENTE_DESCRICAO")->Clear();
    return;
  }
  const rtl::Variant descricao = PegaCampo("QUELM_VEN.LAYOUT_EXP", "DESCRICAO", "ID_LAYOUT_EXP", "", texto);
  std::string erro;
  if (descricao.IsNull())
    erro = "Layout (" + e->Text() + ") inexistente! Por favor, verifique!";
  else if (LayoutExportacaoAtivo(TextoParaFloat(texto, 0)) == 0)
    erro = "O Layout (" + e->Text() + ") encontra-se inativo! Por favor, verifique! ";
  // Abort raises a silent exception, so the message just shown is the only one. The refused code
  // stays in the edit for correction, while the description is cleared so that it can't describe
  // another layout.
  if (!erro.empty()) {
    Erro(erro);
    Campo(f, "LAYOUT_ETQ_CLIENTE_DESCRICAO")->Clear();
    Foca(e);
    rtl::Abort();
  }
  Campo(f, "LAYOUT_ETQ_CLIENTE_DESCRICAO")->SetValue(descricao);
}

// The shipping file layout must exist, be active and be of the shipping kind.
void SaiLayoutExpedicao(TF_Entidade2_Cliente& f, ui::TDBEdit* e) {
  if (rtl::Trim(e->Text()).empty()) {
    Campo(f, "DESCRICAO_LAYOUT")->Clear();
    return;
  }
  // The lookup goes by the bound field, where the label layout used the typed text. The
  // description is stored before the checks are done, so the last failure path has to clear it
  // again along with the code.
  const rtl::Variant d = PegaCampo("quelm_ven.layout_arquivo_exp_rec", "descricao", "id_layout_arquivo_exp_rec", "",
                                   Campo(f, "ID_LAYOUT_ARQUIVO_EXP_REC")->Value());
  Campo(f, "DESCRICAO_LAYOUT")->SetValue(d);
  if (Texto(d).empty()) {
    Foca(e);
    Erro("O Layout Arquivo escolhido não existe ou ainda não foi cadastrado!");
    Campo(f, "ID_LAYOUT_ARQUIVO_EXP_REC")->Clear();
    rtl::Abort();
  }
  // Each branch finds one reason to refuse: 'A' is an inactive layout, 'B' an active one with
  // expedicao = 0. Since ativo differs between them, one row can't match both. A layout with ativo
  // = 1 and expedicao = 1 gives an empty result, which means that it is accepted.
  auto q = framework::ConsultaCurta(
      {" select 'A' query                         from quelm_ven.layout_arquivo_exp_rec   where "
       "id_layout_arquivo_exp_rec = :id_layout_parameto     and ativo                     = 0                   ",
       " union all                               ",
       " select 'B' query                         from quelm_ven.layout_arquivo_exp_rec   where "
       "id_layout_arquivo_exp_rec = :id_layout_parameto     and ativo                     = 1                       "
       "and expedicao                 = 0                   "});
  for (int i = 0; i < q->Params().Count(); ++i) q->Params()[i]->SetValue(Campo(f, "ID_LAYOUT_ARQUIVO_EXP_REC")->Value());
  q->Open();
  if (q->IsEmpty()) return;
  Erro(q->Fields(0)->AsString() == "A"
           ? "O Layout Arquivo escolhido não está Ativo!  Por favor, verifique o Cadastro de Layout Arquivo "
             "Expedição/Recepção!"
           : "O Layout Arquivo escolhido não é do Tipo \"Expedição\"!  Por favor, verifique o Cadastro de Layout "
             "Arquivo Expedição/Recepção!");
  Foca(e);
  Campo(f, "ID_LAYOUT_ARQUIVO_EXP_REC")->Clear();
  Campo(f, "DESCRICAO_LAYOUT")->Clear();
  rtl::Abort();
}

// Runs when the edit loses focus and again after a search. Outside edit state it returns at once,
// because it writes fields. The two layout edits branch off to their own checks, which may abort;
// the other rows simply store what PegaCampo returns as the description.
void Sai(TF_Entidade2_Cliente& f, const TBusca& b) {
  if (!f.Editando()) return;
  auto* e = Em<ui::TDBEdit>(f, b.edit);
  if (std::string(b.edit) == "DBE_LayoutEtiqueta") return SaiLayoutEtiqueta(f, e);
  if (std::string(b.edit) == "DBEdit_LayoutExpedicao") return SaiLayoutExpedicao(f, e);
  db::TField* codigo = Campo(f, b.campo);
  if (b.palavra) {
    if (codigo->IsNull()) return;
  } else if (rtl::Trim(e->Text()).empty()) {
    Campo(f, b.texto)->Clear();
    return;
  }
  Campo(f, b.texto)->SetValue(PegaCampo(b.tabela, b.descricao, b.chave, "", codigo->Value()));
}

// Splits at each CR LF and adds what follows the last one, so "a\r\nb" gives "a" and "b", and text
// without a break gives a single line. The step of 2 skips both break characters.
rtl::TStringList Linhas(const std::string& sql) {
  rtl::TStringList l;
  std::string::size_type de = 0;
  for (std::string::size_type ate; (ate = sql.find("\r\n", de)) != std::string::npos; de = ate + 2)
    l.Add(sql.substr(de, ate - de));
  l.Add(sql.substr(de));
  return l;
}

// A cancelled search leaves before Edita, so merely looking doesn't put the record into edit
// state. After a choice the order matters: Edita first, then the code, then Sai, which would
// return at once outside edit state and works from the code just stored.
void Busca(TF_Entidade2_Cliente& f, const TBusca& b) {
  Foca(Em<ui::TDBEdit>(f, b.edit));
  // For the palavra rows the query becomes the SELECT, a line break and a WHERE on the descricao
  // column, cut into lines by Linhas. Those rows list the code as the second column, and the code
  // is what goes into campo.
  const rtl::Variant v =
      b.palavra ? PalavraChave(&f, Linhas(std::string(b.sql) + "\r\n WHERE " + PesquisaPalavra(b.descricao)), 2)
                : Pesquisa5(&f, b.sql, 1, 1, 2);
  if (!framework::Escolhido(v)) return;
  Edita(f);
  Campo(f, b.campo)->SetValue(v);
  Sai(f, b);
}

void HabilitaLayoutExpedicao(TF_Entidade2_Cliente& f, bool habilita) {
  auto* e = Em<ui::TDBEdit>(f, "DBEdit_LayoutExpedicao");
  e->SetColor(habilita ? ui::clWindow : ui::clBtnFace);
  e->SetEnabled(habilita);
  Em<ui::TControl>(f, "btn_LayoutExpedicao")->SetEnabled(e->Enabled());
}

// Turning the group off also resets a stored reason to 0, and that write may put the record into
// edit state. A blank or already zero reason is left alone, so that no edit is started for
// nothing. With 1 stored and habilita false, the record goes into edit and the field becomes 0.
void HabilitaMotivoAntecipacaoICMSST(TF_Entidade2_Cliente& f, bool habilita) {
  Em<ui::TControl>(f, "RdG_MotivoAntecipacaoICMSST")->SetEnabled(habilita);
  if (!habilita && !rtl::Trim(Texto(Campo(f, "MOTIVO_ICMSST_ANTECIPADO")->Value())).empty() &&
      Numero(Campo(f, "MOTIVO_ICMSST_ANTECIPADO")->Value()) != 0) {
    Edita(f);
    Campo(f, "MOTIVO_ICMSST_ANTECIPADO")->SetAsFloat(0);
  }
}

// An ItemIndex of -1 means that nothing is chosen; the test avoids indexing Values with it, and
// the empty text disables both edits. With "Dias do Mês Permitidos" chosen the index is 0, the
// value is "M", and only edtDiasPermitidos is enabled.
void TipoMes(TF_Entidade2_Cliente& f) {
  auto* tipo = Em<ui::TDBRadioGroup>(f, "rdgTipoMes");
  const std::string valor = tipo->ItemIndex() < 0 ? std::string() : tipo->Values()[tipo->ItemIndex()];
  Em<ui::TControl>(f, "edtDiasPermitidos")->SetEnabled(valor == "M");
  Em<ui::TControl>(f, "rdgDiasSemana")->SetEnabled(valor == "S");
}

void DiasFixos(TF_Entidade2_Cliente& f) {
  Em<ui::TControl>(f, "grbDiasFixos")->SetEnabled(Em<ui::TDBCheckBox>(f, "chkDiasFixos")->Checked());
  TipoMes(f);
}

// Offers the receiving hours already stored for clients, one entry per distinct value because of
// the group by. The list is rebuilt on each display step, hence the Clear, and gets one blank
// entry when the table holds none.
void HorarioRecebimento(TF_Entidade2_Cliente& f) {
  auto q = framework::ConsultaCurta({"select horario_recebimento", "from quelm_fin.cliente",
                                     "where horario_recebimento is not null", "group by horario_recebimento",
                                     "order by horario_recebimento asc"});
  q->Open();
  auto* combo = Em<ui::TDBComboBox>(f, "cxDBCB_HorarioRecebimento");
  combo->Items().Clear();
  for (q->First(); !q->Eof(); q->Next()) combo->Items().Add(q->Fields(0)->AsString());
  if (combo->Items().Count() == 0) combo->Items().Add("");
}

struct TCaixa {
  const char* nome;
  const char* caption;
  const char* campo;
};
const TCaixa kCaixas[] = {
    {"DBCHK_enviaemail", "Enviar Arquivo Da Expedição por e-mail no Faturamento", "ENVIAR_ARQUIVO_EXPEDICAO_EMAIL"},
    {"DBCkB_Calcula_Icmsst_Antecipado", "Não calcula Antecipação do ICMS ST", "CALCULA_ICMSST_ANTECIPADO"},
    {"DBCheckBox4", "Incluir Taxa Adicional para Vendas Abaixo do Valor Mínimo", "INCLUIR_TAXA_ADICIONAL"},
    {"DBCheckBox5", "Permite Desconto Especial", "PERMITIR_DESCONTO_ESPECIAL"},
    {"DBCheckBox6", "Regime RCMS - Decreto 49113", "REGIME_RICMS_DECRETO_49113"},
    {"DBCheckBox3", "Incluir no Telemarketing", "INCLUIR_TELEMARKETING"},
    {"DBCheckBox9", "Isentar Controle de PEPS na Expedição", "ISENTA_PEPS"},
    {"DBCheckBox10", "Consumidor Final", "CONSUMIDOR_FINAL"},
    {"DBCheckBoxIsenscaoSubstituicao", "Isenção de Substituição Tributária", "ISENTO_SUBSTITUICAO_TRIBUTARIA"},
    {"ckbExigeInfPedidoCompraXML", "Exige informações do Pedido de Compra no XML das Notas Fiscais de Venda",
     "EXIGE_INF_PEDIDO_COMPRA_XML"},
    {"ckbExpedirProdutosVencidos", "Expedir Produtos vencidos para Pedidos Liberados", "PERMITE_EXPEDIR_PROD_VENCIDO"},
    {"DBCHK_LiminarExcluirICMS",
     "Possui liminar sobre \"Exclusão do ICMS e FECP da base de cálculo de PIS/COFINS\"",
     "LIMINAR_EXCLUIR_ICMS_BASE_PIS"},
    {"cbxImprimePesoPadrao", "Imprimir Produto de Peso Padrão em Caixa no Danfe", "IMPRIMIR_PESO_PADRAO_DANFE"},
};

// Rows are placed by running offsets. The six lookup rows start at 8, 34, 60, 86, 112 and 138, so
// a seventh would start at 164 and overlap the radio group at 170. The checkboxes start at 60 in
// steps of 18; the thirteenth ends at 293, above the sub-page control at 330.
void CriaPreferencias(TF_Entidade2_Cliente& f, ui::TTabSheet& pagina) {
  ui::TWinControl* p = &pagina;
  int top = 8;
  for (const TBusca& b : kBuscas) {
    auto* e = framework::EditCampo(&f, p, b.edit, f.dsCliente, b.campo);
    e->SetBounds(8, top, 60, 21);
    auto* botao = framework::Botao(&f, p, b.botao, "...");
    botao->SetBounds(70, top - 1, 23, 22);
    auto* t = ui::New<ui::TDBText>(&f, std::string("txt_") + b.edit, p);
    t->SetDataSource(f.dsCliente);
    t->SetDataField(b.texto);
    t->SetBounds(124, top + 3, 300, 17);
    const TBusca* busca = &b;
    botao->OnClick = [&f, busca](rtl::TObject*) { Busca(f, *busca); };
    e->OnExit = [&f, busca](rtl::TObject*) { Sai(f, *busca); };
    // Only the DBETIPOTAB row ties F3 to its button being enabled; in the other rows F3 opens the
    // search whatever the button's state.
    e->OnKeyDown = [&f, busca](rtl::TObject*, ui::Word& key, ui::TShiftState) {
      auto* bt = Em<ui::TControl>(f, busca->botao);
      if (key == ui::VK_F3 && (!busca->f3Habilitado || bt->Enabled())) Busca(f, *busca);
    };
    top += 26;
  }
  auto* cadastro = framework::Botao(&f, p, "b_cad_tipo_tabela", "+", "Cadastrar Tipo de Tabela");
  cadastro->SetBounds(96, 7, 23, 22);
  cadastro->OnClick = [&f](rtl::TObject*) { AbreTipoTabela(&f); };

  framework::Rotulo(&f, p, "Label_HorarioRecebimento", "Horário Recebimento")->SetBounds(440, 8, 120, 13);
  auto* horario = ui::New<ui::TDBComboBox>(&f, "cxDBCB_HorarioRecebimento", p);
  horario->SetDataSource(f.dsCliente);
  horario->SetDataField("HORARIO_RECEBIMENTO");
  horario->SetBounds(440, 24, 200, 21);
  horario->SetCharCase(ui::TEditCharCase::ecUpperCase);
  horario->SetMaxLength(50);

  int caixa = 8;
  for (const TCaixa& c : kCaixas) {
    framework::CaixaCampo(&f, p, c.nome, c.caption, f.dsCliente, c.campo)->SetBounds(440, 52 + caixa, 430, 17);
    caixa += 18;
  }
  Em<ui::TControl>(f, "DBCHK_enviaemail")->OnClick = [&f](rtl::TObject*) {
    HabilitaLayoutExpedicao(f, Em<ui::TDBCheckBox>(f, "DBCHK_enviaemail")->Checked());
  };
  Em<ui::TControl>(f, "DBCkB_Calcula_Icmsst_Antecipado")->OnClick = [&f](rtl::TObject*) {
    HabilitaMotivoAntecipacaoICMSST(f, Em<ui::TDBCheckBox>(f, "DBCkB_Calcula_Icmsst_Antecipado")->Checked());
  };
  auto* motivo = ui::New<ui::TDBRadioGroup>(&f, "RdG_MotivoAntecipacaoICMSST", p);
  motivo->SetCaption("Motivo");
  // Items and Values run in parallel: the position of the chosen caption picks the value stored in
  // the field, so a pair must be added to both lists together.
  for (const auto& [item, valor] : {std::pair{"Possui Liminar", "0"}, std::pair{"Envia Guia Paga", "1"}}) {
    motivo->Items().Add(item);
    motivo->Values().Add(valor);
  }
  motivo->SetDataSource(f.dsCliente);
  motivo->SetDataField("MOTIVO_ICMSST_ANTECIPADO");
  motivo->SetBounds(8, 170, 200, 40);
  auto* exportacao = ui::New<ui::TDBRadioGroup>(&f, "DBRadioGroup1", p);
  exportacao->SetCaption("Título a receber de exportação");
  for (const auto& [item, valor] :
       {std::pair{"Usar moeda do parâmetro exportação", "1"}, std::pair{"Gerar na moeda nacional", "0"}}) {
    exportacao->Items().Add(item);
    exportacao->Values().Add(valor);
  }
  exportacao->SetDataSource(f.dsCliente);
  exportacao->SetDataField("UTILIZA_PARAMETRO_EXPORTACAO");
  exportacao->SetBounds(8, 214, 260, 40);

  // "Frete" and "Dias Fixos de Vencimento".
  ui::TTabSheet* frete = SubPaginaPreferencias(f, "tsFrete", "Frete");
  framework::CaixaCampo(&f, frete, "chkCobrarFreteVenda", "Cobrar Frete Venda", f.dsCliente, "COBRAR_FRETE_VENDA")
      ->SetBounds(8, 8, 200, 17);
  auto* modalidade = framework::EditCampo(&f, frete, "cmdCombobox", f.dsCliente, "CODIGO_MODALIDADE_FRETE");
  modalidade->SetBounds(8, 32, 60, 21);
  ui::TTabSheet* dias = SubPaginaPreferencias(f, "tsDiasFixos", "Dias Fixos de Vencimento");
  auto* usa = framework::CaixaCampo(&f, dias, "chkDiasFixos", "Utiliza Dias Fixos de Vencimento", f.dsCliente,
                                    "UTILIZA_DIAS_FIXOS_VENCIMENTO");
  usa->SetBounds(8, 8, 240, 17);
  usa->OnClick = [&f](rtl::TObject*) { DiasFixos(f); };
  auto* grupo = ui::New<ui::TGroupBox>(&f, "grbDiasFixos", dias);
  grupo->SetBounds(8, 30, 600, 150);
  auto* tipo = ui::New<ui::TDBRadioGroup>(&f, "rdgTipoMes", grupo);
  for (const auto& [item, valor] : {std::pair{"Dias do Mês Permitidos", "M"}, std::pair{"Dias Semana Permitidos", "S"}}) {
    tipo->Items().Add(item);
    tipo->Values().Add(valor);
  }
  tipo->SetDataSource(f.dsCliente);
  tipo->SetDataField("TIPO_DIAS_PERMITIDOS");
  tipo->SetBounds(8, 16, 200, 50);
  tipo->OnClick = [&f](rtl::TObject*) { TipoMes(f); };
  auto* diasMes = framework::EditCampo(&f, grupo, "edtDiasPermitidos", f.dsCliente, "DIAS_VENCIMENTO_PERMITIDOS");
  diasMes->SetBounds(220, 20, 300, 21);
  // Setting key to 0 swallows the character. Digits, the comma, backspace (8) and Enter (13) pass,
  // so typing "5, 20" leaves "5,20".
  diasMes->OnKeyPress = [](rtl::TObject*, rtl::Char& key) {
    if (!(key >= '0' && key <= '9') && key != ',' && key != 8 && key != 13) key = 0;
  };
  framework::Rotulo(&f, grupo, "Label_DiasPermitidos", "(Informe valores entre 1 e 31, separados por vírgula)")
      ->SetBounds(220, 44, 300, 13);
  auto* semana = framework::EditCampo(&f, grupo, "rdgDiasSemana", f.dsCliente, "DIAS_SEMANA_PERMITIDOS");
  semana->SetBounds(220, 70, 300, 21);

  // The PIS/COFINS benefit of the Suframa page.
  ui::TWinControl* s = f.tabSuframa;
  framework::CaixaCampo(&f, s, "DBCheckBox7", "Benefício PIS / COFINS ", f.dsCliente, "BENEFICIO_PIS_COFINS")
      ->SetBounds(8, 8, 200, 17);
  framework::CaixaCampo(&f, s, "DBCheckBox8", "Exibir observações corpo nota", f.dsCliente, "OBS_PIS_COFINS_BENEFICIO")
      ->SetBounds(8, 28, 200, 17);
  framework::EditCampo(&f, s, "DBNumEdit1", f.dsCliente, "ALIQUOTA_PIS")->SetBounds(8, 52, 60, 21);
  framework::EditCampo(&f, s, "DBNumEdit2", f.dsCliente, "ALIQUOTA_COFINS")->SetBounds(80, 52, 60, 21);
  // One handler serves both boxes, so either one being checked keeps the two rates open. With both
  // unchecked the edits are disabled, and in edit state the rates are cleared too. The page test
  // stops changes of these boxes from touching the rates while another page of PageControl1 is
  // active.
  auto beneficio = [&f](rtl::TObject*) {
    if (f.PageControl1->ActivePage() != f.tsPreferencias) return;
    const bool algum = Em<ui::TDBCheckBox>(f, "DBCheckBox7")->Checked() || Em<ui::TDBCheckBox>(f, "DBCheckBox8")->Checked();
    for (const char* n : {"DBNumEdit1", "DBNumEdit2"}) {
      if (!algum && f.Editando()) Campo(f, n == std::string("DBNumEdit1") ? "ALIQUOTA_PIS" : "ALIQUOTA_COFINS")->Clear();
      Em<ui::TControl>(f, n)->SetEnabled(algum);
    }
  };
  Em<ui::TControl>(f, "DBCheckBox7")->OnClick = beneficio;
  Em<ui::TControl>(f, "DBCheckBox8")->OnClick = beneficio;
}

// Constructed during static initialisation, which is how the page becomes known without a call
// from elsewhere. The display step fills the hours list and sets the enabled states from the
// record being shown.
const TRegistraPaginaCliente preferencias([] {
  return TModuloPagina{
      .nome = "preferencias",
      .pagina = TPaginaCliente::Preferencias,
      .Controles = CriaPreferencias,
      .Exibicao = {{TPassoExibicao::Preferencias,
                    [](TF_Entidade2_Cliente& f) {
                      HorarioRecebimento(f);
                      HabilitaLayoutExpedicao(f, Em<ui::TDBCheckBox>(f, "DBCHK_enviaemail")->Checked());
                      DiasFixos(f);
                    }}},
      .AoEntrar =
          [](TF_Entidade2_Cliente& f) {
            // The species sheet isn't built by this module, so it may be absent, in which case the
            // active sub-page stays as it was.
            if (auto* especie = Em<ui::TTabSheet>(f, "tsEspecieCobranca"))
              Em<ui::TPageControl>(f, "PgCtrl_Preferencias")->SetActivePage(especie);
            // Reads the stored field instead of the checkbox. A value other than 1 turns the
            // reason group off, which can reset a stored reason and so put the record into edit
            // state on entering the page.
            HabilitaMotivoAntecipacaoICMSST(f, Numero(Campo(f, "CALCULA_ICMSST_ANTECIPADO")->Value()) == 1);
          },
  };
});

}  // namespace
