// The employee form: the payroll tab (identification, admission and the
// experience contract, dependants, dismissal with the record history and
// re-admission, the entity's digital files, the copy of another
// employee's payroll data).
#include <map>
#include <memory>

#include "framework/C_Bases.h"
#include "framework/C_Pesquisa.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Funcionario.h"
#include "registry/roles/U_Entidade2_Funcionario_Dependente.h"
#include "registry/roles/U_Entidade2_Funcionario_Interno.h"

namespace pessoal = registry::pessoal;
using namespace registry::funcionario_form;

namespace {

// The first period from the admission: its start, its end, and the
// extension days left when none were given.
void PrimeiroPeriodo(db::TQuery* q) {
  // DIAS_PRIMEIRO_PERIODO counts the admission day itself. An admission on 1 March with 45 days
  // starts the period on 1 March and ends it on 14 April, 44 days later, which is why one is taken
  // off the sum.
  db::TField* admissao = q->FieldByName("DATA_ADMISSAO");
  // Without an admission date nothing is touched, so dates and extension days already on the
  // record stay as they are.
  if (admissao->IsNull()) return;
  const double dias = q->FieldByName("DIAS_PRIMEIRO_PERIODO")->AsFloat();
  q->FieldByName("DATA_INICIO_EXPERIENCIA")->SetAsDateTime(admissao->AsDateTime());
  q->FieldByName("DATA_FINAL_EXPERIENCIA")->SetAsDateTime(admissao->AsDateTime() + dias - 1);
  // Only a null extension is filled: a first period of 45 days proposes 90 - 45 = 45. A value
  // already there, zero included, is kept, and CalculaProrrogacao later brings it within the
  // limit. The caller must have the query in edit, since this function doesn't check.
  if (q->FieldByName("DIAS_PRORROGACAO")->IsNull()) q->FieldByName("DIAS_PRORROGACAO")->SetAsFloat(90 - dias);
}

// A lookup of the payroll identification: its button beside the edit, the
// list (description and code unless said), the chosen column, and what the
// edit's exit fills.
struct TBuscaFolha {
  // Component name of an edit that CriaFolha has already created. It is found by this text at run
  // time, so a rename must be made in both tables.
  const char* edit;
  const char* botao;
  // Field of qryFuncionario that receives the chosen value and whose value the exit looks up.
  const char* coluna;
  std::vector<std::string> sql;
  // Position, counted from 1, of the list column whose value is taken. It must follow the column
  // order of the SELECT: 2 for the lists made by Lista, 1 where the code comes first, and 3 for
  // the worker category, whose key is the third column.
  int resultado;
  // True for the lists whose SQL carries a PesquisaPalavra condition. The FPAS list has none and
  // is simply shown in code order.
  bool palavras;
  // The exit: the description columns from `tabela` by `chave` (the
  // table's own column names, in the same order).
  std::vector<std::pair<const char*, const char*>> descricoes;
  // Table and key column the exit searches with the field's value. The key must be what the field
  // stores, not what the list shows: for CAGED that is ID_CAGED, although the list offers
  // codigo_caged.
  const char* tabela;
  const char* chave;
  // Filled also for an empty code.
  bool sempre;
};

// Builds the usual two-line query, with the description first and the code second, which is why
// its users ask for result 2. With "nome", "codigo_banco", "QUELM_FIN.BANCO" and "Nome" it selects
// nome as "Nome" and codigo_banco as "Código" from that table, and the word search runs on nome.
std::vector<std::string> Lista(const char* descricao, const char* codigo, const char* tabela,
                               const char* rotuloDescricao = "Descrição") {
  return {std::string("SELECT /*PRG #4375*/ ") + descricao + " \"" + rotuloDescricao + "\", " + codigo +
              " \"Código\" FROM " + tabela,
          " WHERE " + PesquisaPalavra(descricao)};
}

const std::vector<TBuscaFolha>& BuscasFolha() {
  // Built once and kept for the life of the program. The handlers made in CriaBuscasFolha hold
  // pointers to these elements, so the vector must stay static and must not grow or be rebuilt.
  static const std::vector<TBuscaFolha> buscas = {
      {"DBEdit1", "btnTipoFolha", "ID_TIPO_FOLHA", Lista("descricao", "id_tipo_folha", "QUELM_rh.tipo_folha"), 2,
       true, {{"DESCRICAO_TIPO_FOLHA", "DESCRICAO"}}, "QUELM_RH.TIPO_FOLHA", "ID_TIPO_FOLHA", false},
      {"DBEdit3", "btnSindicato", "ID_SINDICATO", Lista("nome", "id_sindicato", "QUELM_rh.sindicato", "Nome"), 2,
       true, {{"NOME_SINDICATO", "NOME"}}, "QUELM_RH.SINDICATO", "ID_SINDICATO", false},
      {"DBEdit4", "btnTipo", "ID_TIPO_FUNCIONARIO",
       Lista("descricao", "id_tipo_funcionario", "QUELM_rh.tipo_funcionario"), 2, true,
       {{"DESCRICAO_TIPO_FUNCIONARIO", "DESCRICAO"}}, "QUELM_RH.TIPO_FUNCIONARIO", "ID_TIPO_FUNCIONARIO", false},
      {"DBEdit5", "btnCargo", "ID_CARGO", Lista("descricao", "id_cargo", "QUELM_rh.cargo"), 2, true,
       {{"DESCRICAO_CARGO", "DESCRICAO"}, {"NUMERO_CBO", "NUMERO_CBO"}}, "QUELM_RH.CARGO", "ID_CARGO", false},
      {"DBEdit6", "btnHorario", "ID_HORARIO_TRABALHO",
       Lista("descricao", "id_horario_trabalho", "QUELM_rh.HORARIO_TRABALHO"), 2, true,
       {{"DESCRICAO_HORARIO_TRABALHO", "DESCRICAO"}}, "QUELM_RH.HORARIO_TRABALHO", "ID_HORARIO_TRABALHO", false},
      {"DBEdit7", "btnGrauInstrucao", "CODIGO_GRAU_INSTRUCAO",
       Lista("descricao", "codigo_grau_instrucao", "QUELM_rh.GRAU_INSTRUCAO"), 2, true,
       {{"DESCRICAO_GRAU_INSTRUCAO", "DESCRICAO"}}, "QUELM_RH.GRAU_INSTRUCAO", "CODIGO_GRAU_INSTRUCAO", false},
      {"DBEdit8", "btnTipoPagamento", "ID_TIPO_PAGAMENTO",
       Lista("descricao", "id_tipo_pagamento", "QUELM_rh.tipo_pagamento"), 2, true,
       {{"DESCRICAO_TIPO_PAGAMENTO", "DESCRICAO"}}, "QUELM_RH.TIPO_PAGAMENTO", "ID_TIPO_PAGAMENTO", false},
      {"DBEdit9", "btnBanco", "CODIGO_BANCO", Lista("nome", "codigo_banco", "QUELM_FIN.BANCO", "Nome"), 2, true,
       {{"NOME_BANCO", "NOME"}}, "QUELM_FIN.BANCO", "CODIGO_BANCO", false},
      {"DBEdit12", "btnVinculo", "CODIGO_VINCULO_EMPREGATICIO",
       Lista("descricao", "codigo_vinculo_empregaticio", "QUELM_rh.VINCULO_EMPREGATICIO", "Nome"), 2, true,
       {{"DESCRICAO_VINCULO_EMPREGATICIO", "DESCRICAO"}}, "QUELM_RH.VINCULO_EMPREGATICIO",
       "CODIGO_VINCULO_EMPREGATICIO", false},
      {"DBEdit13", "btnJornada", "ID_JORNADA_TRABALHO",
       Lista("descricao", "id_jornada_trabalho", "QUELM_rh.JORNADA_TRABALHO"), 2, true,
       {{"DESCRICAO_JORNADA_TRABALHO", "DESCRICAO"}}, "QUELM_RH.JORNADA_TRABALHO", "ID_JORNADA_TRABALHO", false},
      {"DBEdit14", "btnFPas", "CODIGO_FPAS",
       {"SELECT /*PRG #4375*/ codigo_fpas \"Código\", descricao \"Descrição\" FROM QUELM_rh.fpas ORDER BY codigo_fpas"},
       1, false, {{"DESCRICAO_FPAS", "DESCRICAO"}}, "QUELM_RH.FPAS", "CODIGO_FPAS", true},
      {"DBEdit44", "btnPlanoSaude", "ID_PLANO_SAUDE", Lista("descricao", "id_plano_saude", "QUELM_rh.PLANO_SAUDE"),
       2, true, {{"DESCRICAO_PLANO_SAUDE", "DESCRICAO"}}, "QUELM_RH.PLANO_SAUDE", "ID_PLANO_SAUDE", false},
      {"DBEdit46", "btnSEFIP", "CODIGO_OCORRENCIA_SEFIP",
       {"SELECT /*PRG #4375*/ codigo_ocorrencia_sefip \"Código\", descricao \"Descrição\" FROM "
        "QUELM_rh.ocorrencia_sefip",
        " WHERE " + PesquisaPalavra("descricao")},
       1, true, {{"DESCRICAO_OCORRENCIA_SEFIP", "DESCRICAO"}}, "QUELM_RH.OCORRENCIA_SEFIP", "CODIGO_OCORRENCIA_SEFIP",
       false},
      {"DBEdit47", "btnCategoria", "ID_CATEGORIA_TRABALHADOR",
       {"SELECT /*PRG #4375*/ descricao \"Descrição\", codigo_categoria_trabalhador \"Código\", "
        "id_categoria_trabalhador \"Chave\" FROM QUELM_rh.categoria_trabalhador",
        " WHERE " + PesquisaPalavra("descricao")},
       3, true, {{"DESCRICAO_CATEGORIA", "DESCRICAO"}}, "QUELM_RH.CATEGORIA_TRABALHADOR", "ID_CATEGORIA_TRABALHADOR",
       false},
      {"DBEdit57", "b_funcao", "CODIGO_FUNCAO", Lista("descricao", "codigo_funcao", "QUELM_rh.funcao"), 2, true,
       {{"DESCRICAO_FUNCAO", "DESCRICAO"}}, "QUELM_RH.FUNCAO", "CODIGO_FUNCAO", false},
      // The CAGED code chosen is written as its key.
      {"DBEdit15", "btnCagedA", "ID_CAGED_ADMISSAO",
       {"SELECT /*PRG #4375*/ codigo_caged \"Código\", descricao \"Descrição\" FROM QUELM_rh.caged",
        " WHERE " + PesquisaPalavra("descricao")},
       1, true, {{"DESCRICAO_CAGEDA", "DESCRICAO"}}, "QUELM_RH.CAGED", "ID_CAGED", false},
  };
  return buscas;
}

}  // namespace

// Gives each lookup edit its button, its description texts and three handlers. It runs after the
// edits exist, because the result of FindComponent is used without a null test: an entry naming an
// edit that was not created would break here.
void TF_Entidade2_Funcionario::CriaBuscasFolha() {
  for (const TBuscaFolha& b : BuscasFolha()) {
    auto* edit = static_cast<ui::TDBEdit*>(FindComponent(b.edit));
    auto* botao = framework::Botao(this, edit->Parent(), b.botao, "...");
    // Positions follow the edit. One in the left column starts at 142 and is 120 wide, so its
    // button falls at 264 and the first description at 264 + 23 + 4 = 291.
    botao->SetBounds(edit->Left() + edit->Width() + 2, edit->Top(), 23, 22);
    // What the exit finds is shown beside the button.
    int esquerda = botao->Left() + botao->Width() + 4;
    for (const auto& d : b.descricoes) {
      auto* texto = ui::New<ui::TDBText>(this, std::string("dbtFolha") + d.first, edit->Parent());
      texto->SetDataSource(dsFuncionario);
      texto->SetDataField(d.first);
      texto->SetBounds(esquerda, edit->Top() + 4, 50, 13);
      // Each text is 50 wide with a gap of 2, so the second description of a job, its NUMERO_CBO,
      // stands 52 to the right of the first.
      esquerda += 52;
    }
    // The handlers outlive this loop, so they capture a pointer to the static element and not the
    // loop's own name for it.
    const TBuscaFolha* busca = &b;
    edit->OnExit = [this, busca](rtl::TObject*) {
      // The descriptions are fields of the same record, so they can be written only while it is in
      // edit. Leaving the edit while just browsing changes nothing.
      if (!Editando()) return;
      db::TField* codigo = qryFuncionario->FieldByName(busca->coluna);
      // An empty or blank code ends the exit here, without a lookup. FPAS is the one entry marked
      // to go on, so its description is looked up again even after the code is erased.
      if (!busca->sempre && (codigo->IsNull() || rtl::Trim(codigo->AsString()).empty())) return;
      // Each pair costs one lookup: the first name is the field filled on the record, the second
      // the column read from the lookup table. A job makes two, for its description and its CBO
      // number.
      for (const auto& [destino, origem] : busca->descricoes)
        qryFuncionario->FieldByName(destino)->SetValue(
            PegaCampo(busca->tabela, origem, busca->chave, "", codigo->Value()));
    };
    botao->OnClick = [this, edit, busca](rtl::TObject*) {
      if (edit->CanFocus()) edit->SetFocus();
      rtl::TStringList sql;
      for (const std::string& l : busca->sql) sql.Add(l);
      rtl::Variant v = framework::Escolhe(sql, busca->resultado, busca->palavras);
      // Nothing was picked from the list: the record is neither changed nor put into edit.
      if (!framework::Escolhido(v)) return;
      // The list returns codigo_caged, but the record stores id_caged, so the code is exchanged
      // for its key before it is written. The name is wrapped in std::string to compare the text;
      // two const char pointers would compare addresses.
      if (std::string(busca->coluna) == "ID_CAGED_ADMISSAO")
        v = PegaCampo("quelm_rh.caged", "id_caged", "codigo_caged", "", v);
      // Put into edit only now that there is a value to write. The exit called below also needs
      // this state, or it would return without filling the descriptions.
      if (!Editando()) qryFuncionario->Edit();
      qryFuncionario->FieldByName(busca->coluna)->SetValue(v);
      // Setting the field from code does not make the user leave the edit, so its exit is run by
      // hand to show the new description at once.
      edit->OnExit(edit);
    };
    // F3 does the same as the button, and only while the button is enabled. PaginaFolhaMostrada
    // can disable the FPAS button, and that closes this way in too.
    edit->OnKeyDown = [botao](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3 && botao->Enabled()) botao->Click();
    };
  }
}

// Builds the whole payroll tab in code. The order matters: pages come first, then the edits placed
// on them, then the members and lookups that find those edits by name, and last the handlers that
// use all of them.
void TF_Entidade2_Funcionario::CriaFolha() {
  PageControl3 = ui::New<ui::TPageControl>(this, "PageControl3", tbsFolhaPagamento);
  PageControl3->SetBounds(0, 0, 710, 420);
  auto pagina = [this](const char* nome, const char* caption) {
    auto* p = ui::New<ui::TTabSheet>(this, nome);
    p->SetPageControl(PageControl3);
    p->SetCaption(caption);
    return p;
  };
  TabSheet8 = pagina("TabSheet8", "Identificação");
  TabSheet2 = pagina("TabSheet2", "Admissão");
  TabSheet5 = pagina("TabSheet5", "Dependentes");
  auto* TabSheet6 = pagina("TabSheet6", "Cálculo");
  TabSheet7 = pagina("TabSheet7", "Demissão");
  TabSheetArquivosDigitais = pagina("TabSheetArquivosDigitais", "Arquivos Digitais");
  // One label and edit pair: the page it sits on, the edit's component name, its caption and the
  // field of qryFuncionario it shows.
  struct TEditor {
    ui::TTabSheet* pagina;
    const char* nome;
    const char* rotulo;
    const char* coluna;
  };
  const std::vector<TEditor> editores = {
      {TabSheet8, "DBEdit1", "Tipo Folha", "ID_TIPO_FOLHA"},
      {TabSheet8, "DBEdit3", "Sindicato", "ID_SINDICATO"},
      {TabSheet8, "DBEdit4", "Tipo", "ID_TIPO_FUNCIONARIO"},
      {TabSheet8, "DBEdit5", "Cargo", "ID_CARGO"},
      {TabSheet8, "DBEdit6", "Horário", "ID_HORARIO_TRABALHO"},
      {TabSheet8, "DBEdit7", "Grau Instrução", "CODIGO_GRAU_INSTRUCAO"},
      {TabSheet8, "DBEdit8", "Tipo Pagamento", "ID_TIPO_PAGAMENTO"},
      {TabSheet8, "DBEdit9", "Banco", "CODIGO_BANCO"},
      {TabSheet8, "DBEdit10", "Agência", "CODIGO_AGENCIA"},
      {TabSheet8, "DBEdit11", "Conta Corrente", "CONTA_BANCARIA"},
      {TabSheet8, "DBEdit12", "Vínculo", "CODIGO_VINCULO_EMPREGATICIO"},
      {TabSheet8, "DBEdit13", "Jornada", "ID_JORNADA_TRABALHO"},
      {TabSheet8, "DBEdit14", "FPAS", "CODIGO_FPAS"},
      {TabSheet8, "DBEdit44", "Plano Saúde", "ID_PLANO_SAUDE"},
      {TabSheet8, "DBEdit46", "Ocorrência SEFIP", "CODIGO_OCORRENCIA_SEFIP"},
      {TabSheet8, "DBEdit47", "Categoria Trabalhador", "ID_CATEGORIA_TRABALHADOR"},
      {TabSheet8, "DBEdit32", "Número Registro", "CODIGO_RE"},
      {TabSheet8, "DBEdit57", "Função", "CODIGO_FUNCAO"},
      {TabSheet2, "DateEdit1", "Data Admissão", "DATA_ADMISSAO"},
      {TabSheet2, "cxDBComboBox2", "Primeiro Período", "DIAS_PRIMEIRO_PERIODO"},
      {TabSheet2, "DBEdit54", "Prorrogação", "DIAS_PRORROGACAO"},
      {TabSheet2, "DBEdit16", "Salário Contratual", "SALARIO_CONTRATUAL"},
      {TabSheet2, "DBEdit15", "Caged", "ID_CAGED_ADMISSAO"},
  };
  // Next free place on each page. A page seen for the first time starts at 0, so the two pages are
  // numbered independently even if their rows were mixed in the table.
  std::map<ui::TTabSheet*, int> posicao;
  for (const TEditor& e : editores) {
    const int n = posicao[e.pagina]++;
    // Two columns, filled left to right and then down. The fourth edit of a page has n = 3, so
    // left is 8 + 340 = 348 and top is 12 + 26 = 38. Adding or moving a row shifts the ones after
    // it on the same page.
    const int left = 8 + (n % 2) * 340, top = 12 + (n / 2) * 26;
    framework::Rotulo(this, e.pagina, std::string("lbl") + e.nome, e.rotulo)->SetBounds(left, top + 4, 130, 13);
    framework::EditCampo(this, e.pagina, e.nome, dsFuncionario, e.coluna)->SetBounds(left + 134, top, 120, 21);
  }
  // The members point at the edits just created, found by the names in the table above. All of
  // them are plain TDBEdit objects, cxDBComboBox2 included, which is what makes these casts valid.
  DBEdit46 = static_cast<ui::TDBEdit*>(FindComponent("DBEdit46"));
  DBEdit32 = static_cast<ui::TDBEdit*>(FindComponent("DBEdit32"));
  DateEdit1 = static_cast<ui::TDBEdit*>(FindComponent("DateEdit1"));
  cxDBComboBox2 = static_cast<ui::TDBEdit*>(FindComponent("cxDBComboBox2"));
  DBEdit54 = static_cast<ui::TDBEdit*>(FindComponent("DBEdit54"));
  DBEdit14 = static_cast<ui::TDBEdit*>(FindComponent("DBEdit14"));
  DBEdit16 = static_cast<ui::TDBEdit*>(FindComponent("DBEdit16"));
  // Must follow the loop that creates the edits. It assigns OnExit on the lookup edits; the three
  // exits set below belong to edits with no lookup, so neither assignment replaces the other.
  CriaBuscasFolha();
  DateEdit1->OnEnter = ui::Bind(this, &TF_Entidade2_Funcionario::DateEdit1Enter);
  DateEdit1->OnExit = ui::Bind(this, &TF_Entidade2_Funcionario::DateEdit1Exit);
  cxDBComboBox2->OnExit = ui::Bind(this, &TF_Entidade2_Funcionario::cxDBComboBox2Exit);
  DBEdit54->OnExit = ui::Bind(this, &TF_Entidade2_Funcionario::DBEdit54Exit);
  // The computed dates are shown as text and can't be typed: the experience start and end on the
  // row at 140, the extension start and end on the row at 162.
  int n = 0;
  for (const char* c : {"DATA_INICIO_EXPERIENCIA", "DATA_FINAL_EXPERIENCIA", "DATA_INICIO_PRORROGACAO",
                        "DATA_FINAL_PRORROGACAO"}) {
    auto* t = ui::New<ui::TDBText>(this, std::string("dbt") + c, TabSheet2);
    t->SetDataSource(dsFuncionario);
    t->SetDataField(c);
    t->SetBounds(8 + (n % 2) * 340, 140 + (n / 2) * 22, 120, 17);
    ++n;
  }
  n = 0;
  for (const auto& [coluna, caption] :
       {std::pair{"POSSUI_ADICIONAL_PERICULOSIDAD", "Possui Adicional Periculosidade"},
        std::pair{"POSSUI_ADICIONAL_INSALUBRIDADE", "Possui Adicional Insalubridade"},
        std::pair{"CONTRIBUI_PREVIDENCIA", "Contribui Previdência"},
        std::pair{"CONTRIBUI_MENSALIDADE", "Contribui Mensalidade Social"},
        std::pair{"UTILIZA_VALE_TRANSPORTE", "Utiliza Vale Transporte"},
        std::pair{"RECEBE_CESTA_BASICA", "Recebe Cesta Básica"},
        std::pair{"RECEBE_ADIANTAMENTO_SALARIAL", "Recebe Adiantamento Salarial"},
        std::pair{"RECEBE_HORA_EXTRA", "Recebe Hora Extra"},
        std::pair{"CARTAO_PONTO_AUTOMATICO", "Cartão Ponto Automático"},
        std::pair{"CONTRIBUI_CONFEDERATIVA", "Contribui Confederativa"},
        std::pair{"UTILIZA_VALE_REFEICAO", "Utiliza Vale Refeição"},
        std::pair{"RECEBE_GRATIFICACAO_FUNCAO", "Recebe Gratificação Função"},
        std::pair{"CONTRIBUI_SINDICAL", "Contribui Sindical"}}) {
    // The component name is "dbc" followed by the column name, and the search for the
    // unhealthy-work box below depends on that.
    framework::CaixaCampo(this, TabSheet6, std::string("dbc") + coluna, caption, dsFuncionario, coluna)
        ->SetBounds(8 + (n % 2) * 340, 12 + (n / 2) * 22, 300, 17);
    ++n;
  }
  // This is the second box of the list, at left 348 and 300 wide, so it ends at 648. The
  // percentage edit at 660 and its "%" label stand on the same row; moving the box in the list
  // would separate them.
  DBCheckBox53 = static_cast<ui::TDBCheckBox*>(FindComponent("dbcPOSSUI_ADICIONAL_INSALUBRIDADE"));
  DBCheckBox53->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::DBCheckBox53Click);
  DBPossuiInsalubridade = framework::EditCampo(this, TabSheet6, "DBPossuiInsalubridade", dsFuncionario,
                                               "PERCENTUAL_INSALUBRIDADE");
  DBPossuiInsalubridade->SetBounds(660, 12, 40, 21);
  LbPossuiInsalubridade = framework::Rotulo(this, TabSheet6, "LbPossuiInsalubridade", "%");
  LbPossuiInsalubridade->SetBounds(702, 16, 8, 13);

  // Dependants.
  qryFuncDependente = framework::Consulta(
      this, "qryFuncDependente",
      {"SELECT /*PRG #4375*/ d.id_dependente, d.codigo_funcionario, d.id_nacionalidade, d.id_estado_civil, d.nome,",
       "       d.cpf, d.data_nascimento, d.local_nascimento, d.data_entrega_certidao, d.grau_parentesco,",
       "       d.depende_salario_familia, d.depende_imposto_renda, d.depende_plano_saude, d.cartorio,",
       "       d.numero_registro, d.numero_livro, d.numero_folha, d.sexo,",
       "       n.descricao descricao_nacionalidade, ec.descricao descricao_estado_civil",
       "  FROM QUELM_RH.DEPENDENTE d, QUELM_RH.NACIONALIDADE n, QUELM_RH.ESTADO_CIVIL ec",
       " WHERE d.codigo_funcionario = :codigo_funcionario AND n.id_nacionalidade = d.id_nacionalidade",
       "   AND ec.id_estado_civil = d.id_estado_civil ORDER BY d.id_dependente"});
  // The query takes :codigo_funcionario from the current employee record, so the list follows the
  // employee. Its joins are inner: a dependant is listed only when both its nationality and its
  // marital status are found.
  qryFuncDependente->SetDataSource(dsFuncionario);
  // The mask is set after each opening, when the cpf field is there to receive it, and its text
  // comes from the configuration.
  qryFuncDependente->AfterOpen = [](db::TDataSet* d) {
    d->FieldByName("cpf")->EditMask = rtl::VarToStr(PegaConfig("mascara_cpf"));
  };
  dsFuncDependente = framework::Fonte(this, "dsFuncDependente", qryFuncDependente);
  SpeedButton21 = framework::Botao(this, TabSheet5, "SpeedButton21", "&Adiciona");
  SpeedButton21->SetBounds(8, 8, 80, 24);
  SpeedButton22 = framework::Botao(this, TabSheet5, "SpeedButton22", "&Exclui");
  SpeedButton22->SetBounds(92, 8, 80, 24);
  SpeedButton23 = framework::Botao(this, TabSheet5, "SpeedButton23", "&Modifica");
  SpeedButton23->SetBounds(176, 8, 80, 24);
  SpeedButton21->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::SpeedButton21Click);
  SpeedButton22->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::SpeedButton22Click);
  SpeedButton23->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::SpeedButton23Click);
  DBGrid1 = framework::Grade(this, TabSheet5, "DBGrid1", dsFuncDependente,
                             {{"ID_DEPENDENTE", "Código"}, {"NOME", "Nome"}, {"CPF", "CPF"}});
  DBGrid1->SetBounds(8, 40, 600, 260);
  // A double click on a row edits the dependant through the button's own handler, which is why
  // that handler tests the button's Enabled state itself.
  DBGrid1->OnDblClick = ui::Bind(this, &TF_Entidade2_Funcionario::SpeedButton23Click);

  // Dismissal: the history and re-admission.
  Q_RegistroDemissoes = framework::Consulta(
      this, "Q_RegistroDemissoes",
      {"SELECT codigo_re, id_entidade, data_admissao, data_demissao, codigo_empresa FROM QUELM_RH.FUNCIONARIO",
       " WHERE id_entidade = :id_entidade AND data_demissao IS NOT NULL AND data_demissao <> :data_demissao",
       " ORDER BY data_demissao DESC"});
  // Shows the entity's other dismissed registrations, newest first. The row whose dismissal date
  // equals :data_demissao is left out of the list.
  DsRegistroDemissoes = framework::Fonte(this, "DsRegistroDemissoes", Q_RegistroDemissoes);
  cxGrid2 = framework::Grade(
      this, TabSheet7, "cxGrid2", DsRegistroDemissoes,
      {{"CODIGO_RE", "Número Registro"}, {"DATA_ADMISSAO", "Data Admissão"}, {"DATA_DEMISSAO", "Data Demissão"}});
  cxGrid2->SetBounds(8, 100, 600, 200);
  SpeedButton1 = framework::Botao(this, TabSheet7, "SpeedButton1", "Exibir Detalhes");
  SpeedButton1->SetBounds(8, 306, 120, 24);
  SpeedButton1->OnClick = [this](rtl::TObject*) {
    // Opening another registration replaces the record on screen, so pending changes are saved
    // first, and a failed save keeps the user where they are.
    if (Editando() && !GravaDados()) return;
    if (!Q_RegistroDemissoes->Active() || Q_RegistroDemissoes->IsEmpty()) return;
    // Entity, registration number and company together pick out the old registration, since one
    // entity can have several after re-admissions.
    AbreQuery(Q_RegistroDemissoes->FieldByName("ID_ENTIDADE")->AsFloat(),
              Q_RegistroDemissoes->FieldByName("CODIGO_RE")->AsFloat(),
              Q_RegistroDemissoes->FieldByName("CODIGO_EMPRESA")->AsFloat());
    AtualizaParametros();
    AtualizaComponente(false);
    // Set after AtualizaComponente so that these states have the last word: the user must be able
    // to go back or leave while looking at an old registration.
    B_Retornar->SetEnabled(true);
    B_Retornar->SetVisible(true);
    B_Sair->SetEnabled(true);
  };
  sbReadimitirFuncionario = framework::Botao(this, TabSheet7, "sbReadimitirFuncionario", "Readmitir Funcionário");
  sbReadimitirFuncionario->SetBounds(140, 306, 150, 24);
  sbReadimitirFuncionario->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::sbReadimitirFuncionarioClick);

  // Digital files.
  Q_Arquivo = framework::Consulta(
      this, "Q_Arquivo",
      {"SELECT ID_FUNCIONARIO_ARQUIVO, ID_FUNCIONARIO, DESCRICAO, ARQUIVO, DATA_CRIACAO,",
       std::string("       ") + pessoal::kTamanhoArquivo,
       "  FROM QUELM_RH.FUNCIONARIO_ARQUIVO WHERE ID_FUNCIONARIO = :ID_FUNCIONARIO ORDER BY ID_FUNCIONARIO_ARQUIVO"});
  // With cached updates a deletion stays in memory until ApplyUpdates sends it, which the two
  // events below do straight away.
  Q_Arquivo->SetCachedUpdates(true);
  // Only the deletion has a statement. New files are inserted by B_AdicionaArquivoClick with its
  // own SQL and never through this dataset. The OLD_ prefix asks for the key as it was read.
  Upd_Arquivo = framework::Atualizacao(
      this, "Upd_Arquivo", {}, {},
      {"DELETE FROM QUELM_RH.FUNCIONARIO_ARQUIVO WHERE ID_FUNCIONARIO_ARQUIVO = :OLD_ID_FUNCIONARIO_ARQUIVO"});
  Q_Arquivo->SetUpdateObject(Upd_Arquivo);
  // The cache is cleared last, once the database has accepted and committed the change. If
  // ApplyUpdates raises, neither Commit nor CommitUpdates is reached, and the change stays pending
  // in the dataset.
  auto aplica = [](db::TDataSet* d) {
    auto* q = static_cast<db::TQuery*>(d);
    TGravacaoEditor gravacao(*q->Database());
    q->ApplyUpdates();
    gravacao.Commit();
    q->CommitUpdates();
  };
  Q_Arquivo->AfterPost = aplica;
  Q_Arquivo->AfterDelete = aplica;
  DS_Arquivo = framework::Fonte(this, "DS_Arquivo", Q_Arquivo);
  B_AdicionaArquivo = framework::Botao(this, TabSheetArquivosDigitais, "B_AdicionaArquivo", "", "Adiciona Arquivo");
  B_AdicionaArquivo->SetBounds(8, 8, 30, 24);
  B_AdicionaArquivo->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::B_AdicionaArquivoClick);
  B_ExcluiArquivo = framework::Botao(this, TabSheetArquivosDigitais, "B_ExcluiArquivo", "", "Exclui Arquivo");
  B_ExcluiArquivo->SetBounds(42, 8, 30, 24);
  B_ExcluiArquivo->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::B_ExcluiArquivoClick);
  DBGrid2 = framework::Grade(this, TabSheetArquivosDigitais, "DBGrid2", DS_Arquivo,
                             {{"DESCRICAO", "Descrição"}, {"TAMANHO", "Tamanho"}});
  DBGrid2->SetBounds(8, 40, 600, 260);
  DBGrid2->OnCellClick = [this](rtl::TObject*, ui::TColumn*) { DBGrid2CellClick(DBGrid2); };
  // Runs on each change of page. First the record is put into edit where the page needs it, then
  // the contract dates are computed, and only then are the page's controls set to match the
  // record.
  PageControl3->OnChange = [this, TabSheet6](rtl::TObject*) {
    ui::TTabSheet* pagina = PageControl3->ActivePage();
    // The files are read when their page is opened, not together with the employee, because the
    // query also brings their contents.
    if (pagina == TabSheetArquivosDigitais) AbreArquivos();
    // Admission and calculation put the record into edit, so that closing
    // an active record asks to save.
    if ((pagina == TabSheet2 || pagina == TabSheet6) && qryFuncionario->Active() && !Editando() &&
        !qryFuncionario->IsEmpty())
      qryFuncionario->Edit();
    // The computation writes fields, so it needs the edit state set just above, and it needs an
    // admission date to start from.
    if (pagina == TabSheet2 && Editando() && !qryFuncionario->FieldByName("DATA_ADMISSAO")->IsNull()) {
      PrimeiroPeriodo(qryFuncionario);
      CalculaProrrogacao();
    }
    PaginaFolhaMostrada();
  };


  // The copy of another employee's payroll data.
  auto* Panel2 = ui::New<ui::TPanel>(this, "Panel2", tbsFolhaPagamento);
  Panel2->SetBounds(0, 424, 710, 40);
  framework::Rotulo(this, Panel2, "lblCopiar", "Copiar os dados do Funcionário")->SetBounds(8, 12, 180, 13);
  edtFuncionario = framework::Edit(this, Panel2, "edtFuncionario");
  edtFuncionario->SetBounds(190, 8, 80, 21);
  // Kept only by the lambda below. The form owns the label, so it lives as long as the handler
  // that uses it.
  auto* lblFuncionario = framework::Rotulo(this, Panel2, "lblFuncionario", "");
  lblFuncionario->SetBounds(300, 12, 250, 13);
  edtFuncionario->OnExit = [this, lblFuncionario](rtl::TObject*) {
    // An empty box does no lookup. Otherwise the name found for the typed code is shown, so the
    // user can check whose data will be copied.
    if (rtl::Trim(edtFuncionario->Text()).empty()) return;
    lblFuncionario->SetCaption(
        rtl::VarToStr(PegaCampo("QUELM_RH.Funcionario", "nome", "CODIGO_FUNCIONARIO", "", edtFuncionario->Text())));
  };
  btnExecutarCopia = framework::Botao(this, Panel2, "btnExecutarCopia", "Executar");
  btnExecutarCopia->SetBounds(560, 6, 80, 24);
  btnExecutarCopia->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::btnExecutarCopiaClick);
}

void TF_Entidade2_Funcionario::DateEdit1Enter(rtl::TObject*) {
  // Remembered so that DateEdit1Exit can tell a changed date from a visit that left it alone.
  oldDataAdmissao = qryFuncionario->FieldByName("DATA_ADMISSAO")->Value();
}


void TF_Entidade2_Funcionario::DateEdit1Exit(rtl::TObject*) {
  if (!Editando()) return;
  // The order matters: CalculaProrrogacao starts from DATA_FINAL_EXPERIENCIA, which
  // PrimeiroPeriodo has just written. Swapped, the extension would be counted from the previous
  // end date.
  PrimeiroPeriodo(qryFuncionario);
  CalculaProrrogacao();
  // The admission date is also proposed as the last medical exam, but only when that date is empty
  // and the admission really changed during this visit. Passing through the edit fills nothing,
  // and an exam already recorded is never overwritten.
  if (Editando() && qryFuncionario->FieldByName("DATA_ULTIMO_EXAME")->IsNull() &&
      rtl::VarToStr(qryFuncionario->FieldByName("DATA_ADMISSAO")->Value()) != rtl::VarToStr(oldDataAdmissao))
    qryFuncionario->FieldByName("DATA_ULTIMO_EXAME")->SetValue(qryFuncionario->FieldByName("DATA_ADMISSAO")->Value());
}

void TF_Entidade2_Funcionario::cxDBComboBox2Exit(rtl::TObject*) {
  // Without an admission there is no contract to compute yet.
  if (!Editando() || qryFuncionario->FieldByName("DATA_ADMISSAO")->IsNull()) return;
  // A new first period keeps the extension already entered as long as both fit in 90 days. Going
  // from 45 + 45 to 60 leaves 45 here, and CalculaProrrogacao then cuts it to 30; going down to 30
  // keeps 45.
  PrimeiroPeriodo(qryFuncionario);
  CalculaProrrogacao();
}

void TF_Entidade2_Funcionario::DBEdit54Exit(rtl::TObject*) { CalculaProrrogacao(); }

// Fits the extension into what the first period leaves of 90 days and derives its dates. It relies
// on DATA_FINAL_EXPERIENCIA being up to date, so callers that change the admission or the first
// period run PrimeiroPeriodo first.
void TF_Entidade2_Funcionario::CalculaProrrogacao() {
  if (!Editando()) return;
  db::TField* prorrogacao = qryFuncionario->FieldByName("DIAS_PRORROGACAO");
  const double primeiro = qryFuncionario->FieldByName("DIAS_PRIMEIRO_PERIODO")->AsFloat();
  if (prorrogacao->AsFloat() > 0) {
    if (prorrogacao->AsFloat() + primeiro > 90) prorrogacao->SetAsFloat(90 - primeiro);
    // The extension begins the day after the first period ends, and its last day is counted in.
    // With a first period ending on 14 April and 45 days, it runs from 15 April to 29 May, the
    // 90th day from an admission on 1 March.
    const double inicio = qryFuncionario->FieldByName("DATA_FINAL_EXPERIENCIA")->AsDateTime() + 1;
    qryFuncionario->FieldByName("DATA_INICIO_PRORROGACAO")->SetAsDateTime(inicio);
    qryFuncionario->FieldByName("DATA_FINAL_PRORROGACAO")->SetAsDateTime(inicio + prorrogacao->AsFloat() - 1);
  }
  // A separate test and not an else, because the limit above can itself bring the value to zero.
  // With a first period of 90 and an extension of 10, the cut gives 0, and the dates just written
  // are cleared here.
  if (prorrogacao->AsFloat() <= 0) {
    prorrogacao->SetAsFloat(0);
    qryFuncionario->FieldByName("DATA_INICIO_PRORROGACAO")->Clear();
    qryFuncionario->FieldByName("DATA_FINAL_PRORROGACAO")->Clear();
  }
}

void TF_Entidade2_Funcionario::SpeedButton21Click(rtl::TObject*) {
  // PreparaLinha has to succeed before the form opens, because the dependant is tied to the
  // employee's code, read just below.
  if (!SpeedButton21->Enabled() || !PreparaLinha()) return;
  // The dialog lives only for this call: ShowModal holds the handler until it is closed, and the
  // form is destroyed when the handler ends.
  std::unique_ptr<TF_Entidade2_Funcionario_Dependente> f(new TF_Entidade2_Funcionario_Dependente(this));
  F_Entidade2_Funcionario_Dependente = f.get();
  f->PreparaDetalhe(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsInteger(), -1, true);
  f->Entidade = "Funcionario";
  f->ShowModal();
}

void TF_Entidade2_Funcionario::SpeedButton23Click(rtl::TObject*) {
  // Also reached by a double click on the grid, which works even when the button is disabled, so
  // the state is tested here. An empty list has no row to edit.
  if (!SpeedButton23->Enabled() || qryFuncDependente->IsEmpty() || !PreparaLinha()) return;
  pessoal::AlteraDependente(this, *qryFuncionario, *qryFuncDependente, "Funcionario");
}

void TF_Entidade2_Funcionario::SpeedButton22Click(rtl::TObject*) {
  if (!SpeedButton22->Enabled() || qryFuncDependente->IsEmpty()) return;
  pessoal::ExcluiDependente(*qryFuncionario->Database(), *qryFuncDependente);
}

void TF_Entidade2_Funcionario::AtualizaGridDependente(int CSeq) { pessoal::AtualizaDependentes(*qryFuncDependente, CSeq); }

void TF_Entidade2_Funcionario::sbReadimitirFuncionarioClick(rtl::TObject*) {
  // Read before anything else, because AbreQuery further down replaces the record these values
  // come from.
  const double entidade = qryFuncionario->FieldByName("ID_ENTIDADE")->AsFloat();
  const double empresa = qryFuncionario->FieldByName("CODIGO_EMPRESA")->AsFloat();
  try {
    // In a savepoint of the detail form's transaction, which commits it.
    TGravacaoEditor gravacao(*qryFuncionario->Database());
    // One number from the entity sequence becomes the new employee code. The entity itself stays
    // the same, so the person gains a second registration and the dismissed one remains as
    // history.
    NovoCodigoReadmissao = ProximoSequencial("QUELM_VEN.SQ_ENTIDADE");
    const std::string regra = rtl::VarToStr(PegaConfig("CODIGO_RE_FUNCIONARIO"));
    rtl::Variant re = rtl::Null;
    // The configuration decides the registration number: "E" repeats the new employee code, "R"
    // takes the next number of the company, and any other value, an empty one included, draws from
    // a separate sequence. If the entity sequence gives 5000, rule "E" stores 5000 in both
    // columns.
    if (regra == "E") {
      re = NovoCodigoReadmissao;
    } else if (regra == "R") {
      re = pessoal::ProximoCodigoReEmpresa(empresa);
    } else {
      re = ProximoSequencial("QUELM_RH.SQ_CODIGO_RE");
    }
    // Only the keys, the sex and the name are carried over. The dismissal and the contract data
    // are not copied, so the new row starts without them.
    auto q = framework::ConsultaCurta(
        {"insert into quelm_rh.funcionario (ID_ENTIDADE, CODIGO_FUNCIONARIO, CODIGO_EMPRESA, CODIGO_RE, SEXO, NOME)",
         "values (:ID_ENTIDADE, :CODIGO_FUNCIONARIO, :CODIGO_EMPRESA, :CODIGO_RE, :SEXO, :NOME)"});
    q->ParamByName("ID_ENTIDADE")->SetAsFloat(entidade);
    q->ParamByName("CODIGO_FUNCIONARIO")->SetAsFloat(NovoCodigoReadmissao);
    q->ParamByName("CODIGO_EMPRESA")->SetAsFloat(empresa);
    q->ParamByName("CODIGO_RE")->SetValue(re);
    q->ParamByName("SEXO")->SetAsString(qryFuncionario->FieldByName("SEXO")->AsString());
    q->ParamByName("NOME")->SetAsString(qryFuncionario->FieldByName("NOME")->AsString());
    q->ExecSQL();
    gravacao.Commit();
    // Reached only after the commit: the company can then be changed on the new registration. Any
    // exception before this point goes to the handler below, which locks the same controls and
    // tells the user.
    dbeEmpresa->SetEnabled(true);
    sbPesquisaEmpresa->SetEnabled(true);
    dbeEmpresa->SetColor(ui::clWindow);
  } catch (const std::exception&) {
    dbeEmpresa->SetEnabled(false);
    sbPesquisaEmpresa->SetEnabled(false);
    dbeEmpresa->SetColor(ui::clMenu);
    Informa("Não foi possível readimitir o funcionário!");
  }
  // Runs after success and after failure alike, so the screen shows what the database holds. The
  // registration number is passed as 0 here, while the history button passes the number of the row
  // it wants.
  AbreQuery(entidade, 0, empresa);
  AtualizaParametros();
  AtualizaComponente(true);
  // Set after the refresh so that it is not undone by it: the same button can't start a second
  // re-admission straight away.
  sbReadimitirFuncionario->SetEnabled(false);
  B_Grava->SetEnabled(false);
}

void TF_Entidade2_Funcionario::btnExecutarCopiaClick(rtl::TObject*) {
  const std::string origem = rtl::Trim(edtFuncionario->Text());
  if (origem.empty() || qryFuncionario->IsEmpty()) return;
  // The copy replaces this record's payroll data: asked first, and what was
  // typed is saved before it.
  const std::string texto = "Copiar os dados do Funcionário " + origem + " para o funcionário " +
                            qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsString() + "?";
  if (ui::Application->MessageBox(texto, "Confirmação", ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) return;
  // Pending changes are saved before the copy because the procedure works on the stored row, and
  // the reopening below would drop anything still in edit. If the save fails, nothing is copied.
  if (Editando() && !GravaDados()) return;
  {
    // The inner block ends the write, committed or not, before the query is reopened.
    TGravacaoEditor gravacao(*qryFuncionario->Database());
    auto q = framework::ConsultaCurta(
        {"BEGIN", "  quelm_rh.pkg_funcionario.copiar_dados_funcionario(:p_funcionario_origem, :p_funcionario_destino);",
         "END;"});
    // Text that is not a number makes StrToFloat raise, and the handler is left before the
    // procedure runs.
    q->ParamByName("p_funcionario_origem")->SetAsFloat(rtl::StrToFloat(origem));
    q->ParamByName("p_funcionario_destino")->SetAsFloat(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsFloat());
    q->ExecSQL();
    gravacao.Commit();
  }
  // The procedure changes the row in the database, outside the dataset, so the query is closed and
  // opened again to show the copied values.
  qryFuncionario->Close();
  qryFuncionario->ParamByName("ID_ENTIDADE")->SetAsFloat(CampoEntidade("ID_ENTIDADE").AsFloat());
  qryFuncionario->Open();
}

void TF_Entidade2_Funcionario::AbreArquivos() {
  // Closed first so that the new employee code takes effect and the list is read afresh. The key
  // is CODIGO_ENTIDADE, the same value B_AdicionaArquivoClick stores in ID_FUNCIONARIO; the two
  // must stay alike or added files would not be listed.
  Q_Arquivo->Close();
  Q_Arquivo->ParamByName("ID_FUNCIONARIO")->SetAsFloat(CampoEntidade("CODIGO_ENTIDADE").AsFloat());
  Q_Arquivo->Open();
}

void TF_Entidade2_Funcionario::B_AdicionaArquivoClick(rtl::TObject*) {
  if (!B_AdicionaArquivo->Enabled()) return;
  // A loaded employee needs a company before a file can be attached. Abort then ends the action
  // silently, as the message has already been shown.
  if (qryFuncionario->Active() && !qryFuncionario->IsEmpty() && qryFuncionario->FieldByName("CODIGO_EMPRESA")->IsNull()) {
    Aviso("A Empresa deve ser selecionada");
    rtl::Abort();
  }
  // The file row refers to the employee, so the record must be ready in the database before a file
  // is even chosen.
  const bool salvo = PreparaLinha();
  if (salvo) {
    ui::TOpenDialog dialogo(this);
    // A cancelled dialog, a blank name or a file that doesn't exist adds nothing, and the handler
    // goes on to refresh the list.
    if (dialogo.Execute() && !rtl::Trim(dialogo.FileName()).empty() && rtl::FileExists(dialogo.FileName())) {
      const std::string arquivo = dialogo.FileName();
      // Accepts both kinds of separator and finds the last one, so that only the file name is
      // stored: "C:\docs\contrato.pdf" becomes "contrato.pdf". A name with no separator is stored
      // whole.
      const auto barra = arquivo.find_last_of("/\\");
      TGravacaoEditor gravacao(*qryFuncionario->Database());
      auto q = framework::ConsultaCurta(
          {"insert into QUELM_RH.FUNCIONARIO_ARQUIVO ",
           "(ID_FUNCIONARIO_ARQUIVO, ID_FUNCIONARIO, DESCRICAO, DATA_CRIACAO, ARQUIVO)",
           "values (:ID_FUNCIONARIO_ARQUIVO, :ID_FUNCIONARIO, :DESCRICAO, :DATA_CRIACAO, :ARQUIVO)"});
      q->ParamByName("ID_FUNCIONARIO_ARQUIVO")->SetAsFloat(ProximoSequencial("QUELM_RH.SQ_FUNCIONARIO_ARQUIVO"));
      q->ParamByName("ID_FUNCIONARIO")->SetAsFloat(CampoEntidade("CODIGO_ENTIDADE").AsFloat());
      // More than a caption: DBGrid2CellClick passes this text on as the name when the file is
      // written out and opened, so the extension must be kept.
      q->ParamByName("DESCRICAO")->SetAsString(barra == std::string::npos ? arquivo : arquivo.substr(barra + 1));
      // Taken from the server, so the creation dates don't depend on each workstation's clock.
      q->ParamByName("DATA_CRIACAO")->SetAsDateTime(DataHoraServidor());
      q->ParamByName("ARQUIVO")->SetAsBlob(rtl::ReadFileBytes(arquivo));
      q->ExecSQL();
      gravacao.Commit();
    }
  }
  AbreArquivos();
}

void TF_Entidade2_Funcionario::B_ExcluiArquivoClick(rtl::TObject*) {
  if (!B_ExcluiArquivo->Enabled() || !Q_Arquivo->Active() || Q_Arquivo->IsEmpty()) return;
  if (ui::Application->MessageBox("Deseja excluir o arquivo?", "Confirmação", ui::MB_YESNO | ui::MB_ICONQUESTION) !=
      ui::IDYES)
    return;
  // Deleting fires AfterDelete, which sends the deletion to the database and commits it. No write
  // of its own is needed here.
  Q_Arquivo->Delete();
  AbreArquivos();
}

void TF_Entidade2_Funcionario::DBGrid2CellClick(rtl::TObject*) {
  // A click on the empty grid has no file behind it.
  if (!Q_Arquivo->Active() || Q_Arquivo->IsEmpty()) return;
  // Written always; opened only when the type is a document or an image.
  arquivo_guardado::GravaEAbre(Q_Arquivo->FieldByName("DESCRICAO")->AsString(),
                               Q_Arquivo->FieldByName("ARQUIVO")->AsString(), pessoal::RegraArquivosDigitais());
}

// Sets the controls whose state depends on the record or on the payroll parameters. Pages not
// named here need nothing. Other code that changes the record must call it again for the visible
// page to follow.
void TF_Entidade2_Funcionario::PaginaFolhaMostrada() {
  ui::TTabSheet* pagina = PageControl3->ActivePage();
  const bool linha = qryFuncionario->Active();
  if (pagina == TabSheet8) {
    // The FPAS code may be changed only when a parameter row exists and its flag is not zero. A
    // closed or empty parameter query therefore locks it.
    const bool permite = qryParametroFolha->Active() && !qryParametroFolha->IsEmpty() &&
                         qryParametroFolha->FieldByName("PERMITE_PERSONALIZAR_FPAS")->AsFloat() != 0;
    DBEdit14->SetEnabled(permite);
    DBEdit14->SetColor(permite ? ui::clWindow : ui::clMenu);
    // The button is locked together with the edit; left enabled, it or F3 could still write a code
    // into the locked field.
    if (auto* botao = static_cast<ui::TControl*>(FindComponent("btnFPas"))) botao->SetEnabled(permite);
  } else if (pagina == TabSheet2) {
    // The contractual salary is typed once: a stored value locks it.
    const bool livre = !linha || qryFuncionario->FieldByName("SALARIO_CONTRATUAL")->AsFloat() == 0;
    DBEdit16->SetEnabled(livre);
    DBEdit16->SetColor(livre ? ui::clWindow : ui::clMenu);
  } else if (pagina != nullptr && pagina->Name() == "TabSheet6") {
    // This page is recognised by its name because its pointer is a local variable of CriaFolha and
    // not a member. The call sets the percentage to match the current record without waiting for a
    // click.
    DBCheckBox53Click(DBCheckBox53);
  }
}

void TF_Entidade2_Funcionario::DBCheckBox53Click(rtl::TObject*) {
  // The box, not its column: the box writes its column only when it is left.
  const bool marcado = qryFuncionario->Active() && DBCheckBox53->Checked();
  // Only the display changes: unticking the box hides the percentage and leaves the stored value
  // alone.
  DBPossuiInsalubridade->SetVisible(marcado);
  LbPossuiInsalubridade->SetVisible(marcado);
}
