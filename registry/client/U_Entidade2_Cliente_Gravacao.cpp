// The client row: its statements, the defaults of a new client, the checks
// before posting, the update errors, the save and the close rules.
#include <cmath>

#include "framework/C_Bases.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/U_Entidade2_Detalhe.h"

using namespace registry::cliente;

namespace {

// The columns of the insert statement; the update sets all but the
// insert-only ones.
const char* const kColunasInsercao[] = {"CODIGO_CLIENTE", "ID_ENTIDADE"};
// Each name here goes into both the insert and the update, and is also the bind name, so it must
// match a field of qryCliente. A column shown on a page but absent from these lists is not saved
// by these statements.
const char* const kColunas[] = {
    // Copy of the entity.
    "TIPO_PESSOA", "RAZAO_SOCIAL", "NOME_FANTAZIA", "CGC", "INSCRICAO_ESTADUAL", "ENDERECO", "NUMERO", "BAIRRO",
    "CIDADE", "UF", "CEP", "CODIGO_CIDADE", "E_MAIL", "FONE", "FAX", "CAIXA_POSTAL", "CONTATO", "ORIGEM",
    // Billing address.
    "CEP_COBRANCA", "ENDERECO_COBRANCA", "NUMERO_COBRANCA", "BAIRRO_COBRANCA", "CIDADE_COBRANCA", "UF_COBRANCA",
    "CODIGO_CIDADE_COBRANCA", "CNPJ_COBRANCA", "E_MAIL_COBRANCA", "FONE_COBRANCA", "FAX_COBRANCA",
    "CAIXA_POSTAL_COBRANCA", "LATITUDE_COBRANCA", "LONGITUDE_COBRANCA", "PONTO_REFERENCIA", "LATITUDE", "LONGITUDE",
    "HORARIO_ENTREGA",
    // Identification page.
    "SEQUENCIAL_REGIAO_VENDA", "SEQUENCIAL_SITUACAO_CLIENTE", "ID_SETOR_ENTREGA", "SEQUENCIA_ENTREGA", "SUFRAMA",
    "DATA_VALIDADE_SUFRAMA", "CGC_MATRIZ", "CARGO_CONTATO", "ID_TIPO_CADASTRO", "INSCRICAO_MUNICIPAL", "CODIGO_EAN",
    "ORGAO_PUBLICO", "ID_CIDADE_REGIAO",
    // Preferences and billing.
    "SEQUENCIAL_TABELA_PRECO", "ID_TIPO_TABELA", "ID_TIPO_FATURAMENTO", "ID_ARQUIVO_FATURAMENTO",
    "INCLUIR_TAXA_ADICIONAL", "PERMITIR_DESCONTO_ESPECIAL", "REGIME_RICMS_DECRETO_49113", "INCLUIR_TELEMARKETING",
    "UTILIZA_PARAMETRO_EXPORTACAO", "ISENTA_PEPS", "CONSUMIDOR_FINAL", "ISENTO_SUBSTITUICAO_TRIBUTARIA",
    "EXIGE_INF_PEDIDO_COMPRA_XML", "PERMITE_EXPEDIR_PROD_VENCIDO", "COBRAR_FRETE_VENDA", "CODIGO_MODALIDADE_FRETE",
    "LAYOUT_ETQ_CLIENTE_EXPEDICAO", "FORMA_ANALISE_CREDITO", "HORARIO_RECEBIMENTO", "CALCULA_ICMSST_ANTECIPADO",
    "MOTIVO_ICMSST_ANTECIPADO", "LIMINAR_EXCLUIR_ICMS_BASE_PIS", "ENVIAR_ARQUIVO_EXPEDICAO_EMAIL",
    "ID_LAYOUT_ARQUIVO_EXP_REC", "UTILIZA_DIAS_FIXOS_VENCIMENTO", "TIPO_DIAS_PERMITIDOS", "DIAS_VENCIMENTO_PERMITIDOS",
    "DIAS_SEMANA_PERMITIDOS", "IMPRIMIR_PESO_PADRAO_DANFE", "LIMITE_DATA_PRODUCAO",
    // Suframa.
    "BENEFICIO_PIS_COFINS", "OBS_PIS_COFINS_BENEFICIO", "ALIQUOTA_PIS", "ALIQUOTA_COFINS",
    // Commercial segmentation.
    "SEQUENCIAL_TIPO_CLIENTE", "ID_CLIENTE_TAMANHO", "ID_TIPO_ATENDIMENTO", "ID_CLIENTE_METRAGEM",
    "ID_CLIENTE_FUNCIONARIOS", "BANDEJADO", "ID_PUBLICO_VENDAS", "ID_CANAL_VENDAS", "ID_CLIENTE_NIVEIS",
    // Accounting.
    "CODIGO_CONTA_CONTABIL",
    // Written back as read.
    "SEQUENCIAL_MODELO_ROTULO", "QUANTIDADE_DIAS_BLOQUEIO", "BLOQUEIO_AUTOMATICO", "ESPECIE_PAGAMENTO", "TIPO_TROCA",
    "QUEBRA_NOTA_ITENS", "QUEBRA_NOTA_LINHA", "TOTAL_ITENS_QUEBRA", "PERCENTUAL_MORA_DIARIA",
    // ECF and remark.
    "DESCONTO_VENDA_ECF", "EXPORTAR_MODULO_PDV", "OBSERVACAO"};
// These get their values when the client is created, most of them from qryClienteAfterInsert. The
// update leaves them out, so a later change to such a field in qryCliente does not reach the table
// through it.
const char* const kColunasSoInsercao[] = {"COMPRA_SEG_HORARIO",        "COMPRA_TER_HORARIO", "COMPRA_QUA_HORARIO",
                                          "COMPRA_QUI_HORARIO",        "COMPRA_SEX_HORARIO", "COMPRA_SAB_HORARIO",
                                          "LIMITE_CREDITO_SOLICITADO", "STATUS_COMPRA"};

// The bound value of a column in the statements.
std::string Valor(const std::string& c) {
  // A Null state registration is stored as '0', in the insert as well as the update. An ordinary
  // column is bound as it stands: "CEP" gives ":CEP".
  if (c == "INSCRICAO_ESTADUAL") return "NVL(:INSCRICAO_ESTADUAL, '0')";
  if (c == "IMPRIMIR_PESO_PADRAO_DANFE") return "NVL(:IMPRIMIR_PESO_PADRAO_DANFE, 0)";
  return ":" + c;
}

// 08:00 as a fraction of a day, as the host stores it.
constexpr double kOitoHoras = 0.333333333333333;

// Columns set to 0 by qryClienteAfterInsert, so a new row starts with a definite "no" in its flags
// instead of Null.
const char* const kZeros[] = {"INCLUIR_TAXA_ADICIONAL",
                              "PERMITIR_DESCONTO_ESPECIAL",
                              "REGIME_RICMS_DECRETO_49113",
                              "INCLUIR_TELEMARKETING",
                              "BENEFICIO_PIS_COFINS",
                              "OBS_PIS_COFINS_BENEFICIO",
                              "ISENTA_PEPS",
                              "CONSUMIDOR_FINAL",
                              "ISENTO_SUBSTITUICAO_TRIBUTARIA",
                              "ORGAO_PUBLICO",
                              "EXPORTAR_MODULO_PDV",
                              "BANDEJADO",
                              "EXIGE_INF_PEDIDO_COMPRA_XML",
                              "PERMITE_EXPEDIR_PROD_VENCIDO",
                              "COBRAR_FRETE_VENDA",
                              "UTILIZA_DIAS_FIXOS_VENCIMENTO",
                              "CALCULA_ICMSST_ANTECIPADO",
                              "LIMINAR_EXCLUIR_ICMS_BASE_PIS",
                              "ENVIAR_ARQUIVO_EXPEDICAO_EMAIL",
                              "MOTIVO_ICMSST_ANTECIPADO",
                              "IMPRIMIR_PESO_PADRAO_DANFE"};

// The first column of a one-row lookup; Null without a row.
rtl::Variant Primeiro(const rtl::TStringList& sql, const std::vector<std::pair<const char*, rtl::Variant>>& binds) {
  // Null comes back both when there is no row and when the first column is itself Null, so a
  // caller testing IsNull cannot tell the two apart. Further rows are ignored.
  auto q = framework::ConsultaCurta(sql);
  for (const auto& [nome, valor] : binds) q->ParamByName(nome)->SetValue(valor);
  q->Open();
  return q->IsEmpty() ? rtl::Null : q->Fields(0)->Value();
}

}  // namespace

namespace registry::cliente {

// Reads one client by its entity. CLIENTE is an inner join, so an entity that is not yet a client
// gives an empty result, while the lookup tables are left joins, so a missing type, table or
// layout only leaves its text Null. The credit request is joined on its id and on the client code,
// so a request belonging to another client does not show.
std::vector<std::string> SqlCliente() {
  // LIMITE_CREDITO_AJUSTADO prefers the granted limit: with 5000 granted and 8000 requested it is
  // 5000, with nothing granted it is 8000. With neither, the requested value is returned as it is,
  // so Null stays Null and 0 stays 0.
  return {
      "SELECT /*PRG#4358*/ V.*,", "       CC.CONTA, CC.DESCRICAO DESCRICAO_CONTA,",
      "       TC.CODIGO CODIGO_TIPO_CADASTRO, TC.DESCRICAO DESCRICAO_TIPO_CADASTRO,",
      "       TF.DESCRICAO DESCRICAO_TIPO_FATURAMENTO,",
      "       TP.DESCRICAO DESCRICAO_TABELA_PRECO, TP.NUMERO_TABELA,",
      "       AF.DESCRICAO DESCRICAO_ARQUIVO_FATURAMENTO,", "       LE.DESCRICAO LAYOUT_ETQ_CLIENTE_DESCRICAO,",
      "       TA.DESCRICAO DESC_FORMA_ANALISE_CREDITO,", "       LA.DESCRICAO DESCRICAO_LAYOUT,",
      // The texts of the preference and segmentation pages.
      "       TT.DESCRICAO DESCRICAO_TIPO_TABELA,",
      "       TCL.DESCRICAO DESCRICAO_TIPO_CLIENTE, TCL.DETALHES DETALHE_TIPO_CLIENTE,",
      "       CT.DESCRICAO DESCRICAO_CLIENTE_TAMANHO, TAT.DESCRICAO DESCRICAO_TIPO_ATENDIMENTO,",
      "       CM.DESCRICAO DESCRICAO_CLIENTE_METRAGEM, CF.DESCRICAO DESCRICAO_CLIENTE_FUNCIONARIO,",
      "       PV.DESCRICAO DESCRICAO_PUBLICO_VENDAS, CV.DESCRICAO DESCRICAO_CANAL_VENDAS, CN.DESCRICAO NIVEL,",
      "       LS.VALOR_SOLICITADO, LS.SITUACAO,",
      "       DECODE(LS.SITUACAO, 'A', 'Aprovado', 'P', 'Pendente', 'E', 'Em Avaliação', 'C', 'Recusada') "
      "INFO_SITUACAO,",
      "       CASE WHEN NVL(C.LIMITE_CREDITO, 0) = 0 AND NVL(LS.VALOR_SOLICITADO, 0) = 0 THEN LS.VALOR_SOLICITADO",
      "            WHEN NVL(C.LIMITE_CREDITO, 0) > 0 THEN C.LIMITE_CREDITO",
      "            WHEN NVL(LS.VALOR_SOLICITADO, 0) > 0 THEN LS.VALOR_SOLICITADO",
      "            ELSE NVL(LS.VALOR_SOLICITADO, 0) END LIMITE_CREDITO_AJUSTADO", "  FROM QUELM_FIN.V_CLIENTE V",
      "  JOIN QUELM_FIN.CLIENTE C ON C.ID_ENTIDADE = V.ID_ENTIDADE",
      "  LEFT JOIN QUELM_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL",
      "  LEFT JOIN QUELM_FIN.TIPO_CADASTRO TC ON TC.ID_TIPO_CADASTRO = C.ID_TIPO_CADASTRO",
      "  LEFT JOIN QUELM_VEN.TIPO_FATURAMENTO TF ON TF.ID_TIPO_FATURAMENTO = C.ID_TIPO_FATURAMENTO",
      "  LEFT JOIN QUELM_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = C.SEQUENCIAL_TABELA_PRECO",
      "  LEFT JOIN QUELM_VEN.ARQUIVO_FATURAMENTO AF ON AF.ID_ARQUIVO_FATURAMENTO = C.ID_ARQUIVO_FATURAMENTO",
      "  LEFT JOIN QUELM_VEN.LAYOUT_EXP LE ON LE.ID_LAYOUT_EXP = C.LAYOUT_ETQ_CLIENTE_EXPEDICAO",
      "  LEFT JOIN QUELM_FIN.TIPO_ANALISE_CREDITO TA ON TA.ID_TIPO_ANALISE_CREDITO = C.FORMA_ANALISE_CREDITO",
      "  LEFT JOIN QUELM_VEN.LAYOUT_ARQUIVO_EXP_REC LA ON LA.ID_LAYOUT_ARQUIVO_EXP_REC = C.ID_LAYOUT_ARQUIVO_EXP_REC",
      "  LEFT JOIN QUELM_VEN.TIPO_TABELA TT ON TT.ID_TIPO_TABELA = C.ID_TIPO_TABELA",
      "  LEFT JOIN QUELM_FIN.TIPO_CLIENTE TCL ON TCL.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE",
      "  LEFT JOIN QUELM_FIN.CLIENTE_TAMANHO CT ON CT.ID_CLIENTE_TAMANHO = C.ID_CLIENTE_TAMANHO",
      "  LEFT JOIN QUELM_VEN.TIPO_ATENDIMENTO TAT ON TAT.ID_TIPO_ATENDIMENTO = C.ID_TIPO_ATENDIMENTO",
      "  LEFT JOIN QUELM_FIN.CLIENTE_METRAGEM CM ON CM.ID_CLIENTE_METRAGEM = C.ID_CLIENTE_METRAGEM",
      "  LEFT JOIN QUELM_FIN.CLIENTE_FUNCIONARIOS CF ON CF.ID_CLIENTE_FUNCIONARIOS = C.ID_CLIENTE_FUNCIONARIOS",
      "  LEFT JOIN QUELM_VEN.PUBLICO_VENDAS PV ON PV.ID_PUBLICO_VENDAS = C.ID_PUBLICO_VENDAS",
      "  LEFT JOIN QUELM_VEN.CANAL_VENDAS CV ON CV.ID_CANAL_VENDAS = C.ID_CANAL_VENDAS",
      "  LEFT JOIN QUELM_FIN.CLIENTE_NIVEIS CN ON CN.ID_CLIENTE_NIVEIS = C.ID_CLIENTE_NIVEIS",
      // The client's current request.
      "  LEFT JOIN QUELM_FIN.LIMITE_SOLICITACAO LS ON LS.ID_LIMITE_SOLICITACAO = C.ID_LIMITE_SOLICITACAO",
      "        AND LS.CODIGO_CLIENTE = C.CODIGO_CLIENTE", " WHERE V.ID_ENTIDADE = :ID_ENTIDADE",
      " ORDER BY V.RAZAO_SOCIAL"};
}

// Builds the three statements from the column lists. Names and values are appended together in
// each loop, which keeps the nth name beside the nth value in the insert.
void PreparaAtualizacaoCliente(db::TUpdateSQL& upd) {
  std::string nomes, valores, atribuicoes;
  // Puts the comma before every item but the first: "CODIGO_CLIENTE" becomes "CODIGO_CLIENTE,
  // ID_ENTIDADE".
  auto junta = [](std::string& a, const std::string& b) { a += (a.empty() ? "" : ", ") + b; };
  for (const char* c : kColunasInsercao) {
    junta(nomes, c);
    junta(valores, Valor(c));
  }
  for (const char* c : kColunas) {
    junta(nomes, c);
    junta(valores, Valor(c));
    // Only this loop feeds the update. For CEP it adds "CEP = :CEP", and for the state
    // registration "INSCRICAO_ESTADUAL = NVL(:INSCRICAO_ESTADUAL, '0')".
    junta(atribuicoes, std::string(c) + " = " + Valor(c));
  }
  for (const char* c : kColunasSoInsercao) {
    junta(nomes, c);
    junta(valores, Valor(c));
  }
  upd.SetSQL(db::ukInsert, {"INSERT /*PRG#4358*/ INTO QUELM_FIN.CLIENTE (" + nomes + ")", "VALUES (" + valores + ")"});
  // The OLD_ prefix binds the value the field had when it was read. GravaDados assigns ID_ENTIDADE
  // again before each save, so the row has to be found by its original key.
  upd.SetSQL(db::ukModify,
             {"UPDATE /*PRG#4358*/ QUELM_FIN.CLIENTE SET " + atribuicoes, " WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  upd.SetSQL(db::ukDelete, {"DELETE /*PRG#4358*/ FROM QUELM_FIN.CLIENTE WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE"});
}

}  // namespace registry::cliente

// ---- New client ------------------------------------------------------------------------------------------

void TF_Entidade2_Cliente::qryClienteAfterInsert(db::TDataSet*) {
  auto poe = [this](const char* coluna, const rtl::Variant& v) { qryCliente->FieldByName(coluna)->SetValue(v); };
  // Each pair is the client column and the entity column it is copied from. One entity column may
  // feed two: CEP fills both CEP and CEP_COBRANCA, so the billing address starts out equal to the
  // main one.
  const std::pair<const char*, const char*> copias[] = {{"ID_ENTIDADE", "ID_ENTIDADE"},
                                                        {"TIPO_PESSOA", "TIPO_ENTIDADE"},
                                                        {"FONE", "FONE"},
                                                        {"INSCRICAO_ESTADUAL", "RG_INSCRICAO"},
                                                        {"NOME_FANTAZIA", "FANTASIA"},
                                                        {"RAZAO_SOCIAL", "NOME"},
                                                        {"ENDERECO", "ENDERECO"},
                                                        {"NUMERO", "NUMERO"},
                                                        {"CGC", "CPF_CNPJ"},
                                                        {"CNPJ_COBRANCA", "CPF_CNPJ"},
                                                        {"CEP", "CEP"},
                                                        {"CEP_COBRANCA", "CEP"},
                                                        {"CIDADE", "CIDADE"},
                                                        {"CIDADE_COBRANCA", "CIDADE"},
                                                        {"ENDERECO_COBRANCA", "ENDERECO"},
                                                        {"NUMERO_COBRANCA", "NUMERO"},
                                                        {"BAIRRO", "BAIRRO"},
                                                        {"BAIRRO_COBRANCA", "BAIRRO"},
                                                        {"CAIXA_POSTAL", "CAIXA_POSTAL"},
                                                        {"CAIXA_POSTAL_COBRANCA", "CAIXA_POSTAL"},
                                                        {"FONE_COBRANCA", "FONE"},
                                                        {"FAX", "FAX"},
                                                        {"FAX_COBRANCA", "FAX"},
                                                        {"E_MAIL", "E_MAIL"},
                                                        {"E_MAIL_COBRANCA", "E_MAIL"},
                                                        {"UF", "UF"},
                                                        {"CONTATO", "CONTATO"}};
  db::TDataSet* entidade = Detalhe().qryEntidade;
  // FindField lets a column missing from the entity's query be skipped, whereas poe uses
  // FieldByName and so expects the client column to exist.
  for (const auto& [cliente, coluna] : copias)
    if (db::TField* f = entidade->FindField(coluna)) poe(cliente, f->Value());
  poe("DATA_CADASTRO", rtl::Date());
  poe("ESPECIE_PAGAMENTO", "CO");
  poe("TIPO_TROCA", "CH");
  poe("ORIGEM", "C");
  poe("QUEBRA_NOTA_LINHA", 0);
  // Splitting invoices by items starts switched on only under "METODO_C"; this flag decides which
  // branch of the item check in qryClienteBeforePost applies.
  poe("QUEBRA_NOTA_ITENS", Texto(PegaConfig("CALCULO_FATURAMENTO")) == "METODO_C" ? 1 : 0);
  for (const char* c :
       {"BLOQUEIO_AUTOMATICO", "UTILIZA_PARAMETRO_EXPORTACAO", "STATUS_COMPRA", "FORMA_ANALISE_CREDITO"})
    poe(c, 1);
  for (const char* c : {"COMPRA_SEG_HORARIO", "COMPRA_TER_HORARIO", "COMPRA_QUA_HORARIO", "COMPRA_QUI_HORARIO",
                        "COMPRA_SEX_HORARIO", "COMPRA_SAB_HORARIO"})
    poe(c, kOitoHoras);
  for (const char* c : kZeros) poe(c, 0);
  // The company's daily late charge is used only while the field holds no rate, so a value already
  // there is kept.
  if (Numero(qryCliente->FieldByName("PERCENTUAL_MORA_DIARIA")->Value()) == 0)
    poe("PERCENTUAL_MORA_DIARIA",
        Numero(Primeiro({"SELECT /*PRG#4358*/ PERCENTUAL_MORA_DIARIA FROM QUELM_FIN.PARAMETROS",
                         " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"},
                        {{"CODIGO_EMPRESA", EmpresaAtual()}})));
  // A client not exported to the point of sale.
  if (auto* pdv = dynamic_cast<ui::TControl*>(FindComponent("cbExportarParaModuloPDV"))) pdv->SetEnabled(false);
}

// ---- Checks before posting --------------------------------------------------------------------------------

void TF_Entidade2_Cliente::qryClienteBeforePost(db::TDataSet*) {
  // The steps turn the codes typed by the user into the ids that are stored, and refuse the row
  // when something is missing. rtl::Abort raises a silent exception, so the message has to be
  // shown before it; fields set by earlier steps keep their new values. Order matters: step 7
  // tests the registration type that step 6 fills.
  db::TQuery& q = *qryCliente;
  auto campo = [&q](const char* c) { return q.FieldByName(c); };
  // 1. The sales region under "METODO_C".
  if (Texto(PegaConfig("CALCULO_FATURAMENTO")) == "METODO_C") {
    // Taken from the edit control, so what counts is the text on the screen; "0" is treated like
    // an empty region.
    const std::string regiao = rtl::Trim(dbeRegiaoVenda->Text());
    if (regiao.empty() || regiao == "0") {
      Aviso("É necessário incluir a região de venda");
      rtl::Abort();
    }
  }
  // 2. The client type.
  if (const double tipo = Numero(campo("CODIGO_TIPO_CLIENTE")->Value()); tipo != 0) {
    // The user types CODIGO_TIPO_CLIENTE, but the row stores the sequential number. It is replaced
    // only when the code is found.
    const rtl::Variant seq =
        PegaCampo("QUELM_FIN.TIPO_CLIENTE", "SEQUENCIAL_TIPO_CLIENTE", "CODIGO_TIPO_CLIENTE", "", tipo);
    if (!seq.IsNull()) campo("SEQUENCIAL_TIPO_CLIENTE")->SetValue(seq);
  }
  // 3. Items per invoice.
  const double totalNota = Numero(PegaConfig("TOTAL_ITENS_NOTA"));
  const double quebra = Numero(campo("TOTAL_ITENS_QUEBRA")->Value());
  // With a maximum of 20 and 25 typed, the user is warned, the count goes back to 0 and the post
  // stops. The next attempt passes this check, as 0 is not above 20.
  if (Numero(campo("QUEBRA_NOTA_ITENS")->Value()) == 1 && quebra > totalNota) {
    Aviso("O total de itens para quebra da Nota Fiscal não pode ultrapassar " + rtl::FloatToStr(totalNota) + "!");
    campo("TOTAL_ITENS_QUEBRA")->SetValue(0);
    rtl::Abort();
  }
  // With splitting off, a leftover count is cleared without a message and the post goes on.
  if (Numero(campo("QUEBRA_NOTA_ITENS")->Value()) == 0 && quebra > 0) campo("TOTAL_ITENS_QUEBRA")->SetValue(0);
  // 4. The situation.
  if (campo("CODIGO_SITUACAO")->IsNull()) {
    // A missing situation is refused here, before its code is looked up, so the user gets a clear
    // message instead of the database's constraint error handled in qryClienteUpdateError.
    Erro("Atenção! Informe o campo Situação na aba Dados Pessoais.");
    rtl::Abort();
  }
  campo("SEQUENCIAL_SITUACAO_CLIENTE")
      ->SetValue(Numero(PegaCampo("QUELM_FIN.SITUACAO_CLIENTE", "SEQUENCIAL_SITUACAO_CLIENTE", "CODIGO_SITUACAO", "",
                                  rtl::Trim(DBESITUACAO->Text()))));
  // 5. The towns of the two postal codes.
  const char* kCidadeCep = "SELECT /*PRG#4358*/ C.ID_CIDADE FROM QUELM_FIN.CIDADE C, QUELM_FIN.CEP P";
  // Both town codes are worked out again from their postal codes at each post, so a value set in
  // them by other means is overwritten.
  for (const auto& [cep, cidade] :
       {std::pair{"CEP", "CODIGO_CIDADE"}, std::pair{"CEP_COBRANCA", "CODIGO_CIDADE_COBRANCA"}})
    campo(cidade)->SetValue(
        Numero(Primeiro({kCidadeCep, " WHERE P.CODIGO_CIDADE = C.ID_CIDADE AND P.CEP = :CEP"}, {{"CEP", Campo(cep)}})));
  // 6. The registration type.
  const std::string codigoTipo = rtl::Trim(DBEdit20->Text());
  // No code means no type: the id is cleared so that the row does not keep a type the screen no
  // longer shows. Step 7 may then refuse the row.
  if (codigoTipo.empty()) {
    campo("ID_TIPO_CADASTRO")->Clear();
  } else {
    const rtl::Variant id = PegaCampo("QUELM_FIN.TIPO_CADASTRO", "ID_TIPO_CADASTRO", "CODIGO", "", codigoTipo);
    if (id.IsNull()) {
      Informa("Tipo Cadastro não encontrado!");
      Foca(DBEdit20);
      rtl::Abort();
    }
    // The user's permission is looked up only when the type changes or none was set yet. Someone
    // without permission can therefore still save other changes to a client whose type stays the
    // same.
    if (Numero(id) != Numero(campo("ID_TIPO_CADASTRO")->Value()) || campo("ID_TIPO_CADASTRO")->IsNull()) {
      const std::string lido = Texto(Primeiro(
          {"SELECT /*PRG#4358*/ T.CODIGO", "  FROM QUELM_FIN.TIPO_CADASTRO_USUARIO U, QUELM_FIN.TIPO_CADASTRO T",
           " WHERE T.ID_TIPO_CADASTRO = U.ID_TIPO_CADASTRO",
           "   AND T.CODIGO = :CODIGO AND UPPER(U.USUARIO) = UPPER(:USUARIO)"},
          {{"CODIGO", codigoTipo}, {"USUARIO", UsuarioAtual()}}));
      // The query returns the code only if this user is linked to the type. Otherwise the former
      // id stays and the checks go on, so a client that had no type reaches step 7 still without
      // one.
      if (lido != codigoTipo)
        Aviso("Você não possui Permissão para Alterar o Tipo Cadastro!");
      else
        campo("ID_TIPO_CADASTRO")->SetValue(id);
    }
  }
  // 7.
  if (Numero(ConfigDetalhe("APROVACAO_LIMITE_CREDITO")) == 1 && campo("ID_TIPO_CADASTRO")->IsNull()) {
    Aviso("Preencher o campo Tipo Cadastro !");
    rtl::Abort();
  }
  // 8. The delivery sector.
  if (const double setor = Numero(campo("CODIGO_SETOR_ENTREGA")->Value()); setor != 0) {
    // As with the client type, the typed sector code is exchanged for its id, and the id is
    // replaced only when the code is found.
    const rtl::Variant id = PegaCampo("QUELM_VEN.SETOR_ENTREGA", "ID_SETOR_ENTREGA", "CODIGO_SETOR_ENTREGA", "", setor);
    if (!id.IsNull()) campo("ID_SETOR_ENTREGA")->SetValue(id);
  }
  // 9. The account.
  if (campo("CONTA")->IsNull()) {
    // Clearing the account number on the screen also drops the stored account id.
    campo("CODIGO_CONTA_CONTABIL")->Clear();
  } else {
    // The account must exist, be active and have no child accounts, tested in that order. One
    // query brings what the three tests need.
    auto c =
        framework::ConsultaCurta({"SELECT /*PRG#4358*/ CODIGO_CONTA_CONTABIL, ATIVA,",
                                  "       QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) FILHOS",
                                  "  FROM QUELM_FIS.CONTA_CONTABIL WHERE CONTA = :CONTA"});
    c->ParamByName("CONTA")->SetAsString(Campo("CONTA"));
    c->Open();
    // The control is found by name and may come back null, which the cast also gives for a control
    // of another kind.
    auto* edit = dynamic_cast<ui::TWinControl*>(FindComponent("DBEdit2"));
    if (c->IsEmpty()) {
      Erro("Conta Contábil não cadastrada!");
      Foca(edit);
      rtl::Abort();
    }
    if (Numero(c->FieldByName("ATIVA")->Value()) == 0) {
      Erro("Conta Contábil informada está desativada!");
      Foca(edit);
      rtl::Abort();
    }
    if (Numero(c->FieldByName("FILHOS")->Value()) > 0) {
      Erro("A conta contábil não é do último nível !");
      rtl::Abort();
    }
    // The id is stored only after the three refusals above, so a rejected account leaves the
    // previous id in the row.
    campo("CODIGO_CONTA_CONTABIL")->SetValue(c->FieldByName("CODIGO_CONTA_CONTABIL")->Value());
  }
  // 10. The price table of the current company (the company is bound, not
  // written into the condition).
  campo("SEQUENCIAL_TABELA_PRECO")
      ->SetValue(campo("NUMERO_TABELA")->IsNull()
                     ? rtl::Null
                     : Primeiro({"SELECT /*PRG#4358*/ SEQUENCIAL_TABELA_PRECO FROM QUELM_VEN.TABELA_PRECO",
                                 " WHERE NUMERO_TABELA = :NUMERO AND CODIGO_EMPRESA = :EMPRESA"},
                                {{"NUMERO", campo("NUMERO_TABELA")->Value()}, {"EMPRESA", EmpresaAtual()}}));
  // 11-12: the pages' checks.
  if (q.State() == db::dsEdit && Numero(campo("EXPORTAR_MODULO_PDV")->OldValue()) == 1 &&
      Numero(campo("EXPORTAR_MODULO_PDV")->Value()) == 0 && !Verifica(TVerificacaoCliente::ExportacaoPDV))
    rtl::Abort();
  // The segmentation check runs only when the sales parameters are loaded and ask for it; a closed
  // or empty parameter query means no demand. Verifica comes last in the condition, so it is not
  // called unless the demand exists.
  if (Q_ParametrosVenda->Active() && !Q_ParametrosVenda->IsEmpty() &&
      Numero(Q_ParametrosVenda->FieldByName("OBRIG_INF_ADIC_PRE_CADASTRO")->Value()) == 1 &&
      !Verifica(TVerificacaoCliente::Segmentacao))
    rtl::Abort();
  // 13. Freight.
  if (Numero(campo("COBRAR_FRETE_VENDA")->Value()) == 1) {
    // The modality matters here only when freight is charged: with freight on, 0 and 3 pass and 1
    // is refused, while with freight off 1 passes.
    const double modalidade = Numero(campo("CODIGO_MODALIDADE_FRETE")->Value());
    if (modalidade != 0 && modalidade != 3) {
      Aviso("Atenção! Só é permitido cobrar frete para as modalidades 0 e 3.");
      rtl::Abort();
    }
  }
  // 14. The receiving hour.
  if (Q_ParametrosVenda->Active() && !Q_ParametrosVenda->IsEmpty() &&
      Numero(Q_ParametrosVenda->FieldByName("OBRIGA_INF_HORARIO_RECEBIMENTO")->Value()) == 1 &&
      rtl::Trim(Campo("HORARIO_RECEBIMENTO")).empty()) {
    Erro("Atenção! Informe o campo Horário Recebimento na aba Preferências.");
    // The page is brought to the front before the focus is set, because a control on a hidden tab
    // cannot take it.
    PageControl1->SetActivePage(tsPreferencias);
    Foca(dynamic_cast<ui::TWinControl*>(FindComponent("cxDBCB_HorarioRecebimento")));
    rtl::Abort();
  }
  // 15. The shipping file by e-mail needs its layout.
  if (Numero(campo("ENVIAR_ARQUIVO_EXPEDICAO_EMAIL")->Value()) == 1 &&
      Numero(campo("ID_LAYOUT_ARQUIVO_EXP_REC")->Value()) == 0) {
    Informa(
        "Quando marcar o campo \"Enviar Arquivo da Expedição por e-mail no Faturamento\" é necessário informar "
        "o Layout! Por favor, verifique os campos na aba Preferências!");
    rtl::Abort();
  }
  // 16. Fixed due days.
  if (Numero(campo("UTILIZA_DIAS_FIXOS_VENCIMENTO")->Value()) != 1) {
    // Without fixed due days the three settings are cleared, so no old choice stays behind the
    // switched-off option.
    for (const char* c : {"DIAS_VENCIMENTO_PERMITIDOS", "TIPO_DIAS_PERMITIDOS", "DIAS_SEMANA_PERMITIDOS"})
      campo(c)->Clear();
  } else if (Campo("TIPO_DIAS_PERMITIDOS") == "M") {
    // Type "M" works with a list of days and needs at least one; the weekday list is then cleared,
    // so that only the list matching the type is stored.
    if (rtl::Trim(Campo("DIAS_VENCIMENTO_PERMITIDOS")).empty()) {
      Informa("É Necessário informar os dias de vencimento!");
      rtl::Abort();
    }
    campo("DIAS_SEMANA_PERMITIDOS")->Clear();
  } else {
    // Anything other than "M", an empty type included, lands here and needs weekdays; the list of
    // days is then cleared.
    if (rtl::Trim(Campo("DIAS_SEMANA_PERMITIDOS")).empty()) {
      Informa("É Necessário informar os dias da semana para o vencimento!");
      rtl::Abort();
    }
    campo("DIAS_VENCIMENTO_PERMITIDOS")->Clear();
  }
}

void TF_Entidade2_Cliente::qryClienteUpdateError(db::TDataSet*, db::EDatabaseError& E, db::TUpdateKind,
                                                 db::TUpdateAction& UpdateAction) {
  // The database names the violated constraint in its error text, so searching for the name tells
  // which field is at fault. The constraints are tried first, then a conflict with another user,
  // and what remains is shown with the raw database message.
  if (E.Message.find("QUELM_FIN.FIN0010_0051") != std::string::npos) {
    Mensagem("A situação do cliente não pode ser nula.");
    PageControl1->SetActivePage(tsDadosPessoais);
    Foca(DBESITUACAO);
  } else if (E.Message.find("QUELM_FIN.FIN0010_0060") != std::string::npos) {
    Mensagem("O tipo de troca não pode estar indefinido.");
    PageControl1->SetActivePage(tsPreferencias);
  } else if (E.Message.find("QUELM_FIN.FIN0010_0057") != std::string::npos) {
    Mensagem("A espécie de pagamento não pode estar indefinida.");
    PageControl1->SetActivePage(tsPreferencias);
  } else if (const std::string outroUsuario = MensagemConcorrencia(E); !outroUsuario.empty()) {
    // Held, changed or removed by another user: nothing of this save is
    // written, and the form keeps what the user typed.
    Erro(outroUsuario);
  } else {
    Erro("Erro durante a gravação dos dados.\r" + E.Message);
  }
  // The update stops whichever message was shown. uaAbort ends it without a second error box, so
  // each branch above has to inform the user itself.
  UpdateAction = db::uaAbort;
}

// ---- Save ---------------------------------------------------------------------------------------------

bool TF_Entidade2_Cliente::ValidaCEPCobranca(const std::string& CEP) {
  // Type "E" needs no registered postal code. An empty code is refused without a message, while an
  // unknown one is named to the user; B_GravaClick moves the focus to the field in both cases.
  if (Campo("TIPO_PESSOA") == "E") return true;
  if (rtl::Trim(CEP).empty()) return false;
  // Prepared once and then reused for each check; FormClose releases it.
  if (!qryCEP->Prepared()) qryCEP->Prepare();
  qryCEP->Close();
  qryCEP->ParamByName("CEP")->SetAsString(CEP);
  qryCEP->Open();
  const bool achou = !qryCEP->IsEmpty();
  // Closed before the message, so the query is not left open while the dialog waits for the user.
  qryCEP->Close();
  if (!achou) Informa(rtl::Format("O CEP %s não está cadastrado.", {CEP}));
  return achou;
}

bool TF_Entidade2_Cliente::ValidaCNPJMatriz() {
  const std::string matriz = Campo("CGC_MATRIZ");
  // Only a legal person ("J") with a head office number filled in is checked; the others pass
  // without a query.
  if (Campo("TIPO_PESSOA") != "J" || rtl::Trim(matriz).empty()) return true;
  // The database function decides whether the number is valid, and only the answer "N" counts as a
  // refusal.
  const std::string valido =
      Texto(Primeiro({"SELECT /*PRG#4370*/ QUELM_MAT.CNPJ(:cnpj) \"valido\" FROM DUAL"}, {{"cnpj", matriz}}));
  // The all-nines placeholder is refused whatever the function says.
  if (valido == "N" || matriz == "99.999.999/9999-99") {
    Informa("CNPJ Matriz inválido! ");
    return false;
  }
  return true;
}

// Writes the client row and makes sure the entity is linked to the client type, as one unit.
// Errors go on to the caller with the form back in edit mode. The outer transaction is not
// committed here.
void TF_Entidade2_Cliente::AplicaCliente() {
  db::TDatabase* banco = qryCliente->Database();
  if (banco == nullptr) db::DatabaseError("Unknown database '" + qryCliente->DatabaseName() + "'", qryCliente);
  // The detail form holds the transaction; the save only ever adds a
  // savepoint to it.
  if (!banco->InTransaction()) banco->StartTransaction();
  try {
    // Commit is reached only after both the client row and the link are written, so a failure in
    // either leaves this save unconfirmed.
    TGravacaoEditor gravacao(*banco);
    qryCliente->ApplyUpdates();
    const double tipo = Detalhe().Q_Parametro_Setup->FieldByName("Cliente")->AsFloat();
    const double id = Numero(qryCliente->FieldByName("ID_ENTIDADE")->Value());
    qryRelacEntidade->Close();
    qryRelacEntidade->ParamByName("ID_ENTIDADE")->SetAsFloat(id);
    qryRelacEntidade->ParamByName("ID_TIPO_ENTIDADE")->SetAsFloat(tipo);
    qryRelacEntidade->Open();
    // The link is inserted only when missing, so saving the same client again does not create a
    // second one.
    const bool falta = qryRelacEntidade->IsEmpty();
    qryRelacEntidade->Close();
    if (falta) {
      qryProxIdRelacEntidade->Open();
      const double proximo = Numero(qryProxIdRelacEntidade->FieldByName("RESULT")->Value());
      qryProxIdRelacEntidade->Close();
      qryInsRelacEntidade->ParamByName("ID_RELACIONAMENTO_ENTIDADE")->SetAsFloat(proximo);
      qryInsRelacEntidade->ParamByName("ID_ENTIDADE")->SetAsFloat(id);
      qryInsRelacEntidade->ParamByName("ID_TIPO_ENTIDADE")->SetAsFloat(tipo);
      qryInsRelacEntidade->ExecSQL();
    }
    gravacao.Commit();
  } catch (...) {
    // The exception may have come while either query was open, so both are closed to be ready for
    // the next attempt.
    qryRelacEntidade->Close();
    qryProxIdRelacEntidade->Close();
    // The row may already have left edit mode when the error came; it is put back so the user can
    // correct it and save again.
    if (!Editando()) qryCliente->Edit();
    throw;
  }
  // The cached changes are dropped only after the save has gone through. After an error they
  // remain, and the next attempt can apply them again.
  qryCliente->CommitUpdates();
}

bool TF_Entidade2_Cliente::GravaDados() {
  TF_Entidade2_Detalhe& detalhe = Detalhe();
  // Reset on each call, since the second save on the same open form is no longer an insert.
  inserindoNovo = false;
  if (qryCliente->State() == db::dsInsert) {
    // The client takes the entity's own code. This happens while the state is still dsInsert, as
    // the save below ends that state.
    qryCliente->FieldByName("CODIGO_CLIENTE")->SetValue(CampoEntidade("CODIGO_ENTIDADE"));
    inserindoNovo = true;
  }
  detalhe.PegaDadosEntidade(entidade_);
  // The copy below assigns fields, which needs edit or insert mode even if the user changed
  // nothing on the client form.
  if (!Editando()) qryCliente->Edit();
  const std::pair<const char*, const char*> copias[] = {{"ID_ENTIDADE", "ID_ENTIDADE"},
                                                        {"TIPO_PESSOA", "TIPO_ENTIDADE"},
                                                        {"UF", "UF"},
                                                        {"CEP", "CEP"},
                                                        {"CIDADE", "CIDADE"},
                                                        {"FONE", "FONE"},
                                                        {"INSCRICAO_ESTADUAL", "RG_INSCRICAO"},
                                                        {"NOME_FANTAZIA", "FANTASIA"},
                                                        {"RAZAO_SOCIAL", "NOME"},
                                                        {"ENDERECO", "ENDERECO"},
                                                        {"NUMERO", "NUMERO"}};
  // The copy is of the entity as stored: the detail form's row was read when
  // it opened, and another user may have changed the entity since (which
  // rewrote this copy too). Only what this user changed there and has not
  // saved yet comes from the form.
  std::string colunas;
  // Gives "ID_ENTIDADE, TIPO_ENTIDADE, UF, ...", the entity side of the pairs, so the query and
  // the copy cannot drift apart.
  for (const auto& [cliente, coluna] : copias) colunas += std::string(colunas.empty() ? "" : ", ") + coluna;
  auto gravada = framework::ConsultaCurta(
      {"SELECT /*PRG#4358*/ " + colunas + " FROM QUELM_VEN.ENTIDADE", " WHERE ID_ENTIDADE = :ID_ENTIDADE"});
  gravada->ParamByName("ID_ENTIDADE")->SetValue(CampoEntidade("ID_ENTIDADE"));
  gravada->Open();
  for (const auto& [cliente, coluna] : copias) {
    const db::TField* f = detalhe.qryEntidade->FieldByName(coluna);
    // VarToStr turns both Null and an empty string into "", so the Null state is compared
    // separately to catch a change between the two.
    const bool doUsuario =
        rtl::VarToStr(f->Value()) != rtl::VarToStr(f->OldValue()) || f->Value().IsNull() != f->OldValue().IsNull();
    // If the user changed FONE on the detail form, that value is copied. If CEP was left alone but
    // changed in the table meanwhile, the table's value is copied. An entity with no stored row
    // yet uses the form's values throughout.
    qryCliente->FieldByName(cliente)->SetValue(gravada->IsEmpty() || doUsuario ? f->Value()
                                                                               : gravada->FieldByName(coluna)->Value());
  }
  gravada->Close();
  AplicaCliente();
  // A new legal person is checked with the taxpayer registry.
  if (inserindoNovo && entidade_.TipoPessoa == "J") {
    // Done after AplicaCliente, so the client row is already written when its code is handed to
    // the query.
    const double codigo = CodigoCliente();
    detalhe.ConsultarDadosSefaz(entidade_.CGC, entidade_.UF, codigo, codigo, TTipoConsulta::Consulta);
  }
  return GravaCEPCobranca();
}

// The billing postal code after the save; the client row stays applied
// when it is refused, and the user fixes it on the open form.
bool TF_Entidade2_Cliente::GravaCEPCobranca() {
  // Without the web service the code is looked up in the local tables; with it, F_CEP is asked.
  // Either way a false result makes GravaDados return false, although the client row has already
  // been applied.
  if (Numero(ConfigDetalhe("UTILIZA_WEBSERVICE_CEP")) != 1) {
    // For the form's item with index 2 the lookup is skipped and the method goes straight on.
    if (Detalhe().dbrgFormaJuridica->ItemIndex() != 2) {
      const rtl::Variant achou = Primeiro({"SELECT /*PRG#4358*/ C.ID_CIDADE FROM QUELM_FIN.CIDADE C, QUELM_FIN.CEP P",
                                           " WHERE C.CODIGO = P.CODIGO_CIDADE AND P.CEP = :CEP"},
                                          {{"CEP", Campo("CEP_COBRANCA")}});
      if (achou.IsNull()) {
        Aviso("CEP não encontrado!");
        return false;
      }
    }
    // Applied again only if the row is still, or once more, in edit mode; after a normal save
    // there is nothing left to write.
    if (Editando()) AplicaCliente();
    return true;
  }
  // A missing F_CEP gives -1, which counts as not found just like any other result but 0. Type "E"
  // passes regardless of the result.
  const int resultado = F_CEP == nullptr ? -1 : F_CEP->Consulta(Campo("CEP_COBRANCA"));
  if (resultado != 0 && Campo("TIPO_PESSOA") != "E") {
    Erro("CEP não encontrado!");
    return false;
  }
  return true;
}

void TF_Entidade2_Cliente::B_GravaClick(rtl::TObject*) {
  // The limit on the screen is compared with the remembered value before the save, and the answer
  // is used further down, once the save has succeeded.
  if (auto* limite = dynamic_cast<ui::TDBEdit*>(FindComponent("DBE_LimiteCliente")))
    SetSolicitouAlteracaoCredito(limite->Text() != GuardaValorCredito());
  // A price table row still being edited is posted first, so its changes are not left pending when
  // the client is saved.
  for (const char* nome : {"Q_TabelaPreco"})
    if (db::TQuery* q = Conjunto(nome); EmEdicao(q)) q->Post();
  // In web service mode the local check comes before the save, so an unregistered code stops here
  // with nothing written.
  if (Numero(ConfigDetalhe("UTILIZA_WEBSERVICE_CEP")) == 1 && !ValidaCEPCobranca(Campo("CEP_COBRANCA"))) {
    PageControl1->SetActivePage(tsEnderecoCobranca);
    Foca(dbeCEP);
    return;
  }
  // The head office number is checked first, and a refusal there skips the save. When either
  // returns false the modal result stays unset and the form remains open.
  if (!ValidaCNPJMatriz() || !GravaDados()) return;
  // The credit request is made only for a client whose save succeeded, and only if a handler has
  // been assigned.
  if (SolicitouAlteracaoCredito() && InsereLimiteCredito) InsereLimiteCredito(*this, *qryCliente);
  SetModalResult(ui::mrOk);
}

void TF_Entidade2_Cliente::B_SairClick(rtl::TObject*) { SetModalResult(ui::mrCancel); }

// ---- Close ------------------------------------------------------------------------------------------------

void TF_Entidade2_Cliente::FormCloseQuery(rtl::TObject*, bool& CanClose) {
  // Starts as "no", so a form without pending changes closes without a question.
  int resposta = ui::IDNO;
  if (Editando())
    resposta =
        ui::Application->MessageBox("Deseja gravar os dados?", "Mensagem", ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
  bool gravou = true;
  // Only "yes" saves. Cancelling the question or a refused save keeps the form open; "no" lets it
  // close without saving.
  if (resposta == ui::IDYES) gravou = GravaDados();
  CanClose = resposta != ui::IDCANCEL && gravou;
}

// The owner and agent rule of the registration type, for entities
// registered after 5 January 2004. False: the form stays open.
bool TF_Entidade2_Cliente::VerificaFechamento() {
  const rtl::Variant cadastro = CampoEntidade("DATA_CADASTRO");
  // The limit is midnight at the start of 5 January 2004: a date with no time part on that day is
  // exempt, while the same day at 10:00 already falls under the rule. An entity with no
  // registration date is exempt too.
  if (cadastro.IsNull() || cadastro.AsDateTime() <= rtl::EncodeDate(2004, 1, 5)) return true;
  auto tipo = framework::ConsultaCurta(
      {"SELECT /*PRG#4358*/ PROPRIETARIO, AGENTE_VENDA FROM QUELM_FIN.TIPO_CADASTRO", " WHERE CODIGO = :CODIGO"});
  tipo->ParamByName("CODIGO")->SetAsString(rtl::Trim(DBEdit20->Text()));
  tipo->Open();
  // An empty or unknown type code has no rule to apply, so the form may close.
  if (tipo->IsEmpty()) return true;
  // The rule applies if either flag is 1. From there on the owner and the agent are both looked
  // at, whichever flag brought the client here.
  if (Numero(tipo->FieldByName("PROPRIETARIO")->Value()) != 1 &&
      Numero(tipo->FieldByName("AGENTE_VENDA")->Value()) != 1)
    return true;
  // Tells whether the client has a row in the given link table, from the first id found; an empty
  // id or "0" counts as none. The column and table names are joined into the statement, so they
  // must remain literals like those below, while the client code is bound.
  auto possui = [this](const char* coluna, const char* tabela) {
    const std::string id = Texto(Primeiro({std::string("Select /*PRG#4358*/ ") + coluna + " from " + tabela + " ",
                                           " Where codigo_cliente = :codigo_cliente "},
                                          {{"codigo_cliente", CodigoCliente()}}));
    return !id.empty() && id != "0";
  };
  // Client type 14 is excused from having an owner but still needs an agent.
  if (Numero(qryCliente->FieldByName("CODIGO_TIPO_CLIENTE")->Value()) != 14 &&
      !possui("id_cliente_proprietario", "quelm_fin.cliente_proprietario")) {
    Aviso("É necessário incluir o proprietário");
    return false;
  }
  // Any link counts, also one marked removed.
  if (!possui("id_cliente_representante", "quelm_fin.cliente_representante")) {
    Aviso("É necessário incluir o Agente de Venda!");
    return false;
  }
  return true;
}

void TF_Entidade2_Cliente::FormClose(rtl::TObject*, ui::TCloseAction& Action) {
  if (!VerificaFechamento()) {
    // caNone cancels the close, and returning here leaves the queries prepared and open for the
    // form that stays in use.
    Action = ui::TCloseAction::caNone;
    return;
  }
  qryCEP->UnPrepare();
  qryCidade->UnPrepare();
  if (qryFilial->Active()) qryFilial->Close();
  qryFilial->UnPrepare();
  // Closes just the page queries registered with fechaAoFechar, such as qryGrupoCliente; the
  // others stay as they are.
  for (const auto& [c, q] : conjuntos_)
    if (c->fechaAoFechar) q->Close();
  // The credit limit field and its request button are switched off for the next opening; a control
  // that is not found is skipped.
  for (const char* nome : {"DBE_LimiteCliente", "B_SolicitarCredito"})
    if (auto* c = dynamic_cast<ui::TControl*>(FindComponent(nome))) c->SetEnabled(false);
}
