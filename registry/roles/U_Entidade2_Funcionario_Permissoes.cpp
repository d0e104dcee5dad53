// The employee form: the permissions tab, one check box per right of the
// row's user, shown to administrators only.
#include <map>
#include <set>

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Funcionario_Colunas.h"
#include "registry/roles/U_Entidade2_Funcionario.h"

namespace {

// The boxes whose captions say more than their columns; the other flags of
// the row get a box captioned by the column.
struct TCaixa {
  // Component name of the tab that holds the box. It must be one of the names CriaPermissoes puts
  // in `paginas`; another one would find a null page.
  const char* pagina;
  // Component name, which the handlers below use to find the box. When empty, the name becomes
  // "dbc" followed by the column.
  const char* nome;
  // Column of the employee's row that the box reads and writes; it also keeps the column from
  // getting a second, generic box.
  const char* coluna;
  const char* caption;
};
// The order matters: within a page, boxes are placed two to a row in the order they appear here.
// Several names are looked up again with FindComponent, so a rename must be made in both places.
const TCaixa kCaixas[] = {
    {"tbsVendas", "dbCbVisuTodosPedidos", "VISUALIZAR_PEDIDOS", "Permite Visualizar Pedidos de todas Regiões de Venda"},
    {"tbsVendas", "DBCheckBox38", "PERMITE_VISUALIZAR_COMISSAO", "Permite Visualizar Comissão"},
    {"tbsVendas", "chkPermiteLiberarPrecoVenda", "PERMITE_LIBERAR_PRECO_VENDA", "Permite Liberar Preço de Venda"},
    {"tbsVendas", "chkLiberarPrecosForaFaixaLiberacao", "PERMITE_PREC_FORA_FX_LIBERACAO",
     "Permite Liberar Preços Fora da Faixa de Liberação (Sujeito a Aprovação do Pedido)"},
    {"tbsVendas", "", "PERMITE_INCLUIR_AGENTE", "Permite Alterar / Incluir Agentes de Vendas nos Clientes"},
    {"tbsFinanceiro", "DBCheckBox11", "APROVACAO_PAGAMENTO", "Permite aprovar Títulos a Pagar"},
    {"tbsFinanceiro", "DBCheckBox31", "LIBERAR_BLOQUEIOS", "Permite Liberar Bloqueios"},
    {"tbsFinanceiro", "DBCheckBox37", "ALTERAR_DISTRIBUICAO", "Permite Alterar Distribuição em Títulos Vistados e Aprovados"},
    {"tbsFinanceiro", "DBCheckBox98", "PERMITE_EXCLUIR_DISTRIB_FIN",
     "Permite Alterar / Excluir Distribuição Financeira de Títulos a Pagar"},
    {"tbsFinanceiro", "DBCheckBox1", "AJUSTAR_LIMITE_CLIENTE", "Permite Alterar Parâmetros Crédito/Bloqueio"},
    {"tbsFinanceiro", "chkPermiteAjustarCreditoCongelado", "PERM_AJUSTAR_LIMITE_CONGELADO",
     "Permite Ajustar Limite de Crédito Congelado"},
    {"tbsProducao", "DBCheckBox54", "PERMITE_PESAGEM_DESOSSA_MANUAL", "Permite Pesagem Desossa Manual"},
    {"tbsProducao", "DBCheckBox110", "PERMITE_ALTERAR_LOTE_IMP_EQTA", "Permite Alterar Lote Impressão Etiqueta"},
    {"tbsProducao", "DBCheckBox111", "SOLICITA_SENHA_ALTERA_LOTE",
     "Solicita Senha na Alteração do Lote Impressão Etiqueta"},
    {"TabSheet9", "", "PERMITE_CANCELAR_CALCULO_RH", "Permite Cancelar Cálculos Folha Pagamento"},
    {"TabSheet10", "DBCheckBox23", "PESO_MANUAL", "Permite pesagem manual na Recepção de Produtos"},
    {"TabSheet10", "DBCheckBox106", "OBRIGA_NUMERO_CAIXA_RECEPCAO", "Obrigatório digitação do número da caixa"},
    {"TabSheet10", "", "PERMITE_EFETIVAR_PRE_CAD_ENTID", "Permite Efetivar Pré Cadastro de Entidade"},
    {"TabSheet10", "", "PERMITE_BLOQUEAR_ENTIDADE", "Permite Inativar Entidade"},
    {"TabSheet10", "", "PERMITE_DESBLOQUEAR_ENTIDADE", "Permite Ativar Entidade"},
    {"TabSheet10", "ckbPermiteAlterarRomaneioIntegrado", "PERMITE_ALTERAR_ROM_INTEGRADO",
     "Permite alterar Romaneio já Integrado"},
};

// Flags of the row shown by no box (they keep what was read) and the ones
// the payroll tab shows.
const std::set<std::string>& SemCaixa() {
  // A column listed here gets no generic box. APROVACAO_PEDIDO, MODO_ALTERACAO_COMISSAO and the
  // two PESAGEM_DESOSSA columns have controls of their own in CriaPermissoes, so dropping them
  // from the set would show them twice.
  static const std::set<std::string> semCaixa = {
      "ALTERA_BALANCAO", "PERMITE_ESTORNAR_PRODUCAO", "ESTORNAR_PRODUCAO_LEITOR", "ESTORNAR_PRODUCAO_MANUAL",
      "CTE_PERMITIR_LANCAR_DESCONTO", "CASADO_BRASILEIRO", "POSSUI_ADICIONAL_PERICULOSIDAD",
      "POSSUI_ADICIONAL_INSALUBRIDADE", "CONTRIBUI_PREVIDENCIA", "CONTRIBUI_MENSALIDADE", "UTILIZA_VALE_TRANSPORTE",
      "RECEBE_CESTA_BASICA", "DEFICIENTE_FISICO", "APRENDIZ", "CONTRIBUICAO_SINDICAL_ADMISSAO",
      "RECEBE_ADIANTAMENTO_SALARIAL", "RECEBE_HORA_EXTRA", "CARTAO_PONTO_AUTOMATICO", "CONTRIBUI_CONFEDERATIVA",
      "UTILIZA_VALE_REFEICAO", "RECEBE_GRATIFICACAO_FUNCAO", "CONTRIBUI_SINDICAL", "ESTAGIARIO",
      "PERCENTUAL_INSALUBRIDADE", "APROVACAO_PEDIDO", "MODO_ALTERACAO_COMISSAO", "PESAGEM_DESOSSA_LEITOR",
      "PESAGEM_DESOSSA_MANUAL"};
  return semCaixa;
}

}  // namespace

// Builds the tab in a fixed order: pages, boxes from the table, generic boxes for the remaining
// flags, then the controls and handlers that depend on them. The handlers find their boxes by
// name, so the boxes must exist before that part runs.
void TF_Entidade2_Funcionario::CriaPermissoes() {
  PageControl2 = ui::New<ui::TPageControl>(this, "PageControl2", tbsPermissoes);
  PageControl2->SetBounds(0, 0, 710, 500);
  // Pages by component name, so that the table and the calls below can refer to a tab by text.
  std::map<std::string, ui::TTabSheet*> paginas;
  for (const auto& [nome, caption] :
       {std::pair{"tbsVendas", "Vendas"}, std::pair{"tbsFinanceiro", "Financeiro"}, std::pair{"tbsEstoque", "Estoque"},
        std::pair{"tbsProducao", "Produção"}, std::pair{"TabSheet1", "Patrimônio"},
        std::pair{"TabSheet9", "Folha Pagamento"}, std::pair{"TSNFe", "NFe"}, std::pair{"TabSheet11", "CTe"},
        std::pair{"tbsOutros", "Matéria-Prima"}, std::pair{"TabSheet10", "Outros"}}) {
    auto* p = ui::New<ui::TTabSheet>(this, nome);
    p->SetPageControl(PageControl2);
    p->SetCaption(caption);
    paginas[nome] = p;
  }
  TabSheet9 = paginas["TabSheet9"];
  // Number of boxes already placed on each page. A page not yet seen starts at 0.
  std::map<ui::TTabSheet*, int> posicao;
  // Columns that already have a box, consulted when the remaining flags are added.
  std::set<std::string> feitas;
  auto caixa = [&](ui::TTabSheet* pagina, std::string nome, const std::string& coluna, const std::string& caption) {
    if (nome.empty()) nome = "dbc" + coluna;
    const int n = posicao[pagina]++;
    auto* c = framework::CaixaCampo(this, pagina, nome, caption, dsFuncionario, coluna);
    // Even positions go to the left column and odd ones to the right. The fourth box of a page has
    // n = 3, so it sits at left 8 + 350 = 358 and top 8 + 20 = 28.
    c->SetBounds(8 + (n % 2) * 350, 8 + (n / 2) * 20, 340, 17);
    feitas.insert(coluna);
    return c;
  };
  for (const TCaixa& c : kCaixas) caixa(paginas[c.pagina], c.nome, c.coluna, c.caption);
  for (const registry::funcionario::TColunaPessoal& c : registry::funcionario::Colunas()) {
    const char* padrao = registry::funcionario::Padrao(c, registry::funcionario::TTipoPessoal::Funcionario);
    // A column counts as a flag when its default for an employee is "0" or "1". The null test
    // comes first because a std::string cannot be built from a null pointer.
    if (padrao == nullptr || (std::string(padrao) != "0" && std::string(padrao) != "1")) continue;
    if (feitas.count(c.nome) != 0 || SemCaixa().count(c.nome) != 0) continue;
    // These boxes continue on TabSheet10 after the ones from the table, because the page's counter
    // keeps running.
    caixa(paginas["TabSheet10"], "", c.nome, c.nome);
  }
  DBCheckBox11 = static_cast<ui::TDBCheckBox*>(FindComponent("DBCheckBox11"));
  AdrockDBRadioGroup1 = ui::New<ui::TDBRadioGroup>(this, "AdrockDBRadioGroup1", paginas["tbsFinanceiro"]);
  AdrockDBRadioGroup1->Items().Add("Visto");
  AdrockDBRadioGroup1->Items().Add("Aprovação");
  // Values pairs with Items by position: "Visto" stores V and "Aprovação" stores A. An entry added
  // to one list needs its partner in the other.
  AdrockDBRadioGroup1->Values().Add("V");
  AdrockDBRadioGroup1->Values().Add("A");
  AdrockDBRadioGroup1->SetColumns(2);
  AdrockDBRadioGroup1->SetDataSource(dsFuncionario);
  AdrockDBRadioGroup1->SetDataField("APROVACAO_MODO");
  AdrockDBRadioGroup1->SetBounds(8, 300, 200, 40);
  Label3 = framework::Rotulo(this, paginas["tbsFinanceiro"], "Label3", "Modo");
  Label3->SetBounds(8, 286, 40, 13);
  DBCheckBox11->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::DBCheckBox11Click);
  // A box that governs another: checking 98 or 23 enables its box cleared
  // (the user ticks it again), unchecking any of them disables and clears it.
  struct TDependencia {
    const char* caixa;
    const char* dependente;
    bool limpaAoMarcar;
  };
  for (const TDependencia& d : {TDependencia{"DBCheckBox98", "DBCheckBox37", true},
                                TDependencia{"DBCheckBox23", "DBCheckBox106", true},
                                TDependencia{"DBCheckBox110", "DBCheckBox111", false},
                                TDependencia{"DBCheckBox1", "chkPermiteAjustarCreditoCongelado", false},
                                TDependencia{"chkPermiteLiberarPrecoVenda", "chkLiberarPrecosForaFaixaLiberacao", false}}) {
    // Both boxes must exist under these names, since the pointers are used without a test when the
    // click comes.
    auto* caixa = static_cast<ui::TDBCheckBox*>(FindComponent(d.caixa));
    auto* dependente = static_cast<ui::TDBCheckBox*>(FindComponent(d.dependente));
    const bool limpaAoMarcar = d.limpaAoMarcar;
    // Everything is captured by value, because the loop's variables are gone when the click
    // happens.
    caixa->OnClick = [this, caixa, dependente, limpaAoMarcar](rtl::TObject*) {
      const bool marcado = caixa->Checked();
      dependente->SetEnabled(marcado);
      // The column is cleared only while the row is being edited, so a box that changes because
      // the form moved to another row writes nothing. Ticking DBCheckBox98 during an edit sets
      // ALTERAR_DISTRIBUICAO to 0, and so does unticking it; ticking DBCheckBox110 leaves its
      // dependent's value alone.
      if ((!marcado || limpaAoMarcar) && Editando() && !qryFuncionario->IsEmpty())
        qryFuncionario->FieldByName(dependente->DataField())->SetAsInteger(0);
    };
  }
  // The mode groups of two rights: shown while the right is ticked.
  auto grupo = [&](const char* pagina, const char* nome, const char* coluna, std::initializer_list<const char*> itens,
                   std::initializer_list<const char*> valores, int top) {
    auto* g = ui::New<ui::TDBRadioGroup>(this, nome, paginas[pagina]);
    for (const char* i : itens) g->Items().Add(i);
    for (const char* v : valores) g->Values().Add(v);
    g->SetColumns(static_cast<int>(itens.size()));
    g->SetDataSource(dsFuncionario);
    g->SetDataField(coluna);
    g->SetBounds(220, top, 420, 40);
    return g;
  };
  auto* AdrockDBRadioGroup4 = grupo("tbsFinanceiro", "AdrockDBRadioGroup4", "LIBERACAO_MODO",
                                    {"Contábil", "Estoque", "Financeiro", "Fiscal"}, {"C", "E", "F", "I"}, 300);
  auto* DBCheckBox31 = static_cast<ui::TDBCheckBox*>(FindComponent("DBCheckBox31"));
  auto* Label7 = framework::Rotulo(this, paginas["tbsFinanceiro"], "Label7", "Modo");
  Label7->SetBounds(220, 286, 40, 13);
  DBCheckBox31->OnClick = [this, DBCheckBox31, AdrockDBRadioGroup4, Label7](rtl::TObject*) {
    const bool marcado = DBCheckBox31->Checked();
    Label7->SetVisible(marcado);
    AdrockDBRadioGroup4->SetVisible(marcado);
    // The group offers C, E, F and I, so a stored "N" would leave no choice selected. Ticking the
    // right during an edit turns it into "C", the first choice; a mode already chosen is kept.
    if (marcado && Editando() && qryFuncionario->FieldByName("LIBERACAO_MODO")->AsString() == "N")
      qryFuncionario->FieldByName("LIBERACAO_MODO")->SetAsString("C");
  };
  auto* cxDBRadioGroup3 = grupo("tbsVendas", "cxDBRadioGroup3", "MODO_ALTERACAO_COMISSAO",
                                {"Para Cima", "Para Baixo", "Ambos"}, {"0", "1", "2"}, 440);
  auto* DBCheckBox38 = static_cast<ui::TDBCheckBox*>(FindComponent("DBCheckBox38"));
  auto* Label83 = framework::Rotulo(this, paginas["tbsVendas"], "Label83", "Modo");
  Label83->SetBounds(220, 426, 40, 13);
  DBCheckBox38->OnClick = [this, DBCheckBox38, cxDBRadioGroup3, Label83](rtl::TObject*) {
    const bool marcado = DBCheckBox38->Checked();
    Label83->SetVisible(marcado);
    cxDBRadioGroup3->SetVisible(marcado);
    // Taking the right away puts the mode back to 2, "Ambos", so an earlier restriction does not
    // stay behind in the hidden group.
    if (!marcado && Editando()) qryFuncionario->FieldByName("MODO_ALTERACAO_COMISSAO")->SetAsInteger(2);
  };
  // This box has no column of its own. Its check is worked out from APROVACAO_ORCAMENTO when the
  // query opens, and CheckBox1Click handles the user's clicks.
  CheckBox1 = framework::Caixa(this, paginas["TabSheet10"], "CheckBox1", "Pagamento Orçamento");
  CheckBox1->SetBounds(8, 440, 200, 17);
  Label4 = framework::Rotulo(this, paginas["TabSheet10"], "Label4", "Modo");
  Label4->SetBounds(220, 442, 40, 13);
  AdrockDBRadioGroup2 = ui::New<ui::TDBRadioGroup>(this, "AdrockDBRadioGroup2", paginas["TabSheet10"]);
  AdrockDBRadioGroup2->Items().Add("Visto");
  AdrockDBRadioGroup2->Items().Add("Aprovação");
  AdrockDBRadioGroup2->Values().Add("V");
  AdrockDBRadioGroup2->Values().Add("A");
  AdrockDBRadioGroup2->SetColumns(2);
  AdrockDBRadioGroup2->SetDataSource(dsFuncionario);
  AdrockDBRadioGroup2->SetDataField("APROVACAO_ORCAMENTO");
  AdrockDBRadioGroup2->SetBounds(262, 430, 200, 40);
  // Both start hidden; CheckBox1Click shows or hides them along with the check.
  Label4->SetVisible(false);
  AdrockDBRadioGroup2->SetVisible(false);
  CheckBox1->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::CheckBox1Click);

  // Manual boning weighing: the panel of its entry modes shows while it is ticked.
  DBCheckBox54 = static_cast<ui::TDBCheckBox*>(FindComponent("DBCheckBox54"));
  pnlLeitorBalanca = ui::New<ui::TPanel>(this, "pnlLeitorBalanca", paginas["tbsProducao"]);
  pnlLeitorBalanca->SetBounds(8, 400, 340, 60);
  auto* grupoEntrada = ui::New<ui::TGroupBox>(this, "gbFormaEntrada", pnlLeitorBalanca);
  grupoEntrada->SetCaption("Forma de Entrada");
  grupoEntrada->SetBounds(4, 4, 330, 50);
  framework::CaixaCampo(this, grupoEntrada, "dbcPESAGEM_DESOSSA_LEITOR", "Leitor/Balança", dsFuncionario,
                        "PESAGEM_DESOSSA_LEITOR")
      ->SetBounds(8, 20, 150, 17);
  framework::CaixaCampo(this, grupoEntrada, "dbcPESAGEM_DESOSSA_MANUAL", "Manual", dsFuncionario,
                        "PESAGEM_DESOSSA_MANUAL")
      ->SetBounds(170, 20, 150, 17);
  // Also called directly from PassosPermissoesExibicao, which sets the panel for a row nobody has
  // clicked on yet.
  DBCheckBox54->OnClick = [this](rtl::TObject*) { pnlLeitorBalanca->SetVisible(DBCheckBox54->Checked()); };

  // "Pedidos de todas Regiões": written at the click, while the form shows.
  dbCbVisuTodosPedidos = static_cast<ui::TDBCheckBox*>(FindComponent("dbCbVisuTodosPedidos"));
  dbCbVisuTodosPedidos->OnClick = [this](rtl::TObject*) {
    // A box also fires its click when its check changes without the user, so clicks before the
    // form shows or with the query closed are ignored.
    if (!Showing() || !qryFuncionario->Active()) return;
    const int valor = dbCbVisuTodosPedidos->Checked() ? 1 : 0;
    // A null column counts as 0 in the comparison below, so an unticked box over a null does not
    // start an edit.
    db::TField* f = qryFuncionario->FieldByName("VISUALIZAR_PEDIDOS");
    // A box following its field (a scroll, a refresh) changes nothing.
    if ((f->IsNull() ? 0 : f->AsInteger()) == valor) return;
    // A field can be assigned only while its dataset is editing, so the edit is opened first.
    if (!Editando()) qryFuncionario->Edit();
    f->SetAsInteger(valor);
  };

  // Order approval: the same column read as levels for the agricultural branch.
  auto* tbsVendas = paginas["tbsVendas"];
  framework::Rotulo(this, tbsVendas, "lblAprovaPedido", "Permitir Aprovar Pedidos")->SetBounds(8, 304, 140, 13);
  RB_Aprova_Pedido = grupo("tbsVendas", "RB_Aprova_Pedido", "APROVACAO_PEDIDO",
                           {"Não", "Financeiro", "Comercial", "Ambas"}, {"0", "1", "2", "3"}, 300);
  // Bound to the same column and placed on the same spot as RB_Aprova_Pedido, so just one of them
  // may be visible. A stored 2 reads "Comercial" in one and "2º Aprovação" in the other.
  RB_Aprova_Pedido_AGR = grupo("tbsVendas", "RB_Aprova_Pedido_AGR", "APROVACAO_PEDIDO",
                               {"Não", "1º Aprovação", "2º Aprovação", "3º Aprovação"}, {"0", "1", "2", "3"}, 300);
  // Hidden until AplicaVarianteAprovacao has looked at the company's branch of activity.
  RB_Aprova_Pedido_AGR->SetVisible(false);

  // Builds the caption of the romaneio box from the company's export layout. Layout 1 gives
  // "Permite alterar Romaneio já Integrado no Roteirizador"; a null or a layout outside 1 to 3
  // adds no ending.
  Q_PermiteAlterarRomaneioIntegrado = framework::Consulta(
      this, "Q_PermiteAlterarRomaneioIntegrado",
      {"SELECT 'Permite alterar Romaneio já Integrado' ||",
       "       DECODE(NVL(P.LAYOUT_EXPORTACAO_DADOS, 0), 1, ' no Roteirizador', 2, ' no Roteirizador Visilog',",
       "              3, ' no Pathfind', '') descricao_parametro",
       "  FROM QUELM_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"});

  // Brings the controls that do not follow a column by themselves into line with the row each time
  // the query opens.
  qryFuncionario->AfterOpen = [this](db::TDataSet* d) {
    // An empty result has no row to read, so it counts as an empty text and leaves the box
    // unticked.
    const std::string orcamento = d->IsEmpty() ? "" : d->FieldByName("APROVACAO_ORCAMENTO")->AsString();
    // Set from the row, not clicked: the row stays as read.
    auto clique = CheckBox1->OnClick;
    // With the handler in place, setting the check could run CheckBox1Click, which puts the query
    // into edit and enables the save button. It is put back right after.
    CheckBox1->OnClick = nullptr;
    // Both "N" and an empty value mean unticked; "V" or "A" ticks the box.
    CheckBox1->SetChecked(orcamento != "N" && !orcamento.empty());
    CheckBox1->OnClick = clique;
    // The dependent box is enabled from the state of DBCheckBox110 without running its handler, so
    // no column is written on opening.
    if (auto* c111 = static_cast<ui::TDBCheckBox*>(FindComponent("DBCheckBox111")))
      c111->SetEnabled(static_cast<ui::TDBCheckBox*>(FindComponent("DBCheckBox110"))->Checked());
    // A column that is absent or not numeric gives a null pointer and is skipped. The format
    // groups thousands and shows two decimals, so 1234.5 appears with its thousands separated and
    // as 50 hundredths.
    for (const char* c : {"SALARIO", "SALARIO_CONTRATUAL", "CUSTO_HORA_NORMAL", "CUSTO_HORA_EXTRA",
                          "CUSTO_HORA_TERCEIRO"})
      if (auto* f = dynamic_cast<db::TNumericField*>(d->FindField(c))) f->DisplayFormat = ",#0.00";
    if (auto* f = dynamic_cast<db::TNumericField*>(d->FindField("PERCENTUAL_INSALUBRIDADE"))) f->DisplayFormat = ",0.00";
  };
}

// Shows the approval mode while the right to approve payments is ticked, and gives the mode a
// first value when it has none.
void TF_Entidade2_Funcionario::DBCheckBox11Click(rtl::TObject*) {
  // The box, not its column: a box writes its column when it is left.
  const bool marcado = DBCheckBox11->Checked();
  Label3->SetVisible(marcado);
  AdrockDBRadioGroup1->SetVisible(marcado);
  // The radio group knows only V and A, so "N" would show nothing selected. During an edit it
  // becomes "V"; a mode already chosen stays.
  if (marcado && Editando() && qryFuncionario->FieldByName("APROVACAO_MODO")->AsString() == "N")
    qryFuncionario->FieldByName("APROVACAO_MODO")->SetAsString("V");
}

// Reacts to the budget payment box, which writes no column here: it opens the edit and shows the
// choice bound to APROVACAO_ORCAMENTO.
void TF_Entidade2_Funcionario::CheckBox1Click(rtl::TObject*) {
  const bool marcado = CheckBox1->Checked();
  if (qryFuncionario->Active() && !Editando()) qryFuncionario->Edit();
  // No field changes in this method, so the save button is enabled explicitly.
  B_Grava->SetEnabled(true);
  Label4->SetVisible(marcado);
  AdrockDBRadioGroup2->SetVisible(marcado);
}

// Rereads the caption for the current company. The query is closed before its parameter changes,
// since an open one would keep the rows of the earlier company.
void TF_Entidade2_Funcionario::AtualizaLegendaRomaneio() {
  Q_PermiteAlterarRomaneioIntegrado->Close();
  Q_PermiteAlterarRomaneioIntegrado->ParamByName("CODIGO_EMPRESA")->SetAsFloat(EmpresaAtual().AsFloat());
  Q_PermiteAlterarRomaneioIntegrado->Open();
  // Without a parameters row for the company the box keeps the caption it already has.
  if (!Q_PermiteAlterarRomaneioIntegrado->IsEmpty())
    ckbPermiteAlterarRomaneioIntegrado()->SetCaption(
        Q_PermiteAlterarRomaneioIntegrado->FieldByName("descricao_parametro")->AsString());
}

// Looks the box up by name at each call. CriaPermissoes must have run, because the box comes from
// an entry of kCaixas.
ui::TDBCheckBox* TF_Entidade2_Funcionario::ckbPermiteAlterarRomaneioIntegrado() {
  return static_cast<ui::TDBCheckBox*>(FindComponent("ckbPermiteAlterarRomaneioIntegrado"));
}

// Picks which of the two order approval groups is seen. Both edit APROVACAO_PEDIDO, so switching
// between them changes the labels and not the stored level.
void TF_Entidade2_Funcionario::AplicaVarianteAprovacao() {
  const bool agricola = RamoAtividadeEmpresa(EmpresaAtual().AsFloat()) == "AGRI";
  RB_Aprova_Pedido_AGR->SetVisible(agricola);
  RB_Aprova_Pedido->SetVisible(!agricola);
}

// Sets the dependent controls to match the boxes as they stand when the row is shown, without
// waiting for a click. It needs the boxes and handlers made by CriaPermissoes.
void TF_Entidade2_Funcionario::PassosPermissoesExibicao() {
  for (const char* caixa : {"DBCheckBox98", "DBCheckBox23", "DBCheckBox110"}) {
    auto* c = static_cast<ui::TDBCheckBox*>(FindComponent(caixa));
    const char* dependente = std::string(caixa) == "DBCheckBox98"   ? "DBCheckBox37"
                             : std::string(caixa) == "DBCheckBox23" ? "DBCheckBox106"
                                                                    : "DBCheckBox111";
    // Only the enabled state is set here. The click handlers of DBCheckBox98 and DBCheckBox23 also
    // clear the dependent column when ticked during an edit, so calling them would wipe a right
    // that had been granted.
    static_cast<ui::TControl*>(FindComponent(dependente))->SetEnabled(c->Checked());
  }
  DBCheckBox54->OnClick(DBCheckBox54);
  auto* preco = static_cast<ui::TDBCheckBox*>(FindComponent("chkPermiteLiberarPrecoVenda"));
  // This handler can be called directly: with the box ticked it just enables the dependent, and it
  // clears the dependent's column only when the box is unticked during an edit. The same holds for
  // DBCheckBox1 below.
  preco->OnClick(preco);
  AtualizaLegendaRomaneio();
  auto* limite = static_cast<ui::TDBCheckBox*>(FindComponent("DBCheckBox1"));
  limite->OnClick(limite);
}
