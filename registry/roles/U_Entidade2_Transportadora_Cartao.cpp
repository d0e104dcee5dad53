/*
 * Runs two PamCard operations for a carrier, asking for the state of its freight card and
 * registering a card for its bearer, and logs each answered request in QUELM_MAT.INTEGRACAO_LOG.
 * Both look up the integration's registration first, so a missing one aborts before anything is
 * sent. They then build a list of field and text pairs, send it, log request and answer together,
 * and show the result. Only the card query writes back to the carrier row, in STATUS. CNPJ_Empresa
 * goes into requests and log but is not set here, so it must be filled beforehand.
 */
#include "registry/roles/U_Entidade2_Transportadora_Cartao.h"

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

using framework::Consulta;
using framework::ConsultaCurta;

namespace {

// A stored value as the request sends it: dates as short date text.
std::string Texto(const db::TDataSet& d, const char* coluna) {
  const db::TField* f = d.FieldByName(coluna);
  // Null becomes empty text, so the request list keeps its pair with an empty value instead of
  // losing the field.
  if (f->IsNull()) return {};
  // Converted explicitly so that a time part never reaches the request. The layout is the
  // program's short date format, on which the cut of RESIDE_DESDE in ListaInclusao depends.
  if (f->DataType() == db::TFieldType::ftDate || f->DataType() == db::TFieldType::ftDateTime)
    return rtl::DateToStr(f->AsDateTime());
  return f->AsString();
}

// Only shows the message and returns; callers that must stop call Abort themselves.
void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }

}  // namespace

// In the inclusion query, the test on T.RNTRC discards entities without a carrier row despite the
// LEFT JOIN, and IncluirCartao relies on that empty result. TRANSLATE keeps only the digits of the
// house number, "12A" giving "12", while the full number stays in the complement. The phone
// columns assume an area code in parentheses: "(11)3456-7890" gives "011" and "34567890". The API
// name is compared in upper case, so its parameter must be upper case too.
TCartaoPamCard::TCartaoPamCard(rtl::TComponent* dono)
    : Q_VerificaAPI(Consulta(dono, "Q_VerificaAPI",
                             {"select id_integracao_api, nome, url, usuario, senha",
                              "  from QUELM_MAT.INTEGRACAO_API", " where upper(nome) = :Api"})),
      Q_VerificaRecurso(Consulta(dono, "Q_VerificaRecurso",
                                 {"select id_integracao_recurso, stored_procedure url_wsdl, nome_recurso",
                                  "  from QUELM_MAT.INTEGRACAO_RECURSO", " where upper(nome_recurso) = 'FINDCARD'",
                                  "   and id_integracao_api = :id_integracao_api"})),
      Q_InsertLog(Consulta(
          dono, "Q_InsertLog",
          {"insert into QUELM_MAT.INTEGRACAO_LOG (id_integracao_log, id_integracao_recurso, timestamp_log,",
           "  identificador, chave, situacao, json_retorno, mensagem_retorno, resolve_integracao, json_envio)",
           "values (QUELM_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, :p_id_integracao_recurso, :p_timestamp_log,",
           "  :p_identificador, :p_chave, :p_situacao, :p_json_retorno, :p_mensagem_retorno,",
           "  :p_resolve_integracao, :p_json_envio)"})),
      QueryIncluirCartao(Consulta(
          dono, "QueryIncluirCartao",
          {"SELECT E.TIPO_ENTIDADE tipo_entidade, NVL(E.NUMERO_RG, T.PORTADOR_RG) RG,",
           "       F.UF_EMISSAO_RG, F.DATA_EMISSAO_RG, F.SEXO,",
           "       E.NOME, E.ENDERECO, E.BAIRRO, E.CIDADE, E.UF, E.CPF_CNPJ,",
           "       NVL(E.DATA_NASCIMENTO, T.PORTADOR_DATA_NASCIMENTO) DATA_NASCIMENTO,",
           "       TRANSLATE(E.NUMERO, '0123456789' || E.NUMERO, '0123456789') NUMERO,",
           "       E.COMPLEMENTO_ENDERECO || ', número ' || E.NUMERO Complemento_Endereco,",
           "       P.DESCRICAO, REPLACE(E.CEP, '-', '') CEP,",
           "       T.RESIDE_DESDE, T.PORTADOR_NOME portador_nome, T.TIPO_PROPRIEDADE, T.NUMERO_CONTROLE,",
           "       T.OPERADORA_CELULAR,",
           "       DECODE(E.TIPO_ENTIDADE, 'F', E.CPF_CNPJ, T.PORTADOR_CPF) CPF,",
           "       LPAD(T.RNTRC, 9, '0') RNTRC, REPLACE(T.NUMERO_CARTAO, ' ', '') NUMERO_CARTAO,",
           "       E.FONE fone, E.CELULAR NRO_CELULAR,",
           "       '0' || SUBSTR(E.FONE, 2, 2) DDD_FONE, SUBSTR(REPLACE(E.FONE, '-', ''), 5, 13) TELEFONE,",
           "       '0' || SUBSTR(E.CELULAR, 2, 2) DDD_CELULAR, SUBSTR(REPLACE(E.CELULAR, '-', ''), 5, 13) CELULAR",
           "  FROM QUELM_VEN.ENTIDADE E",
           "  LEFT JOIN QUELM_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS",
           "  LEFT JOIN QUELM_RH.FUNCIONARIO F ON F.ID_ENTIDADE = E.ID_ENTIDADE",
           "  LEFT JOIN QUELM_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = E.ID_ENTIDADE",
           " WHERE T.RNTRC IS NOT NULL", "   AND E.ID_ENTIDADE = :ID_ENTIDADE"})) {}

// Returns the id of the FINDCARD resource, under which both operations write their log. It returns
// only when the API and the resource are both registered; otherwise the user gets a message and
// Abort raises its silent exception, ending the caller as well.
double TCartaoPamCard::Recurso() {
  // Opening a query that is already open does nothing, so without this Close a second call would
  // read the previous result.
  Q_VerificaAPI->Close();
  Q_VerificaAPI->ParamByName("Api")->SetAsString("PAMCARD");
  Q_VerificaAPI->Open();
  if (Q_VerificaAPI->IsEmpty()) {
    ui::ShowMessage(
        "ATENÇÃO! Não foi encontrado nenhum cadastro de API referente a PamCard para executar a consulta.");
    rtl::Abort();
  }
  // Runs second because its parameter is the API id found above.
  Q_VerificaRecurso->Close();
  Q_VerificaRecurso->ParamByName("id_integracao_api")
      ->SetAsInteger(Q_VerificaAPI->FieldByName("id_integracao_api")->AsInteger());
  Q_VerificaRecurso->Open();
  if (Q_VerificaRecurso->IsEmpty()) {
    ui::ShowMessage("ATENÇÃO! Não foi encontrado nenhum cadastro do recurso referente a consulta de cartão da PamCard.");
    rtl::Abort();
  }
  return Q_VerificaRecurso->FieldByName("id_integracao_recurso")->AsFloat();
}

void TCartaoPamCard::GravaLog(double recurso, rtl::TDateTime momento, TContext contexto,
                              const std::string& situacao, const TReturnPamCard& retorno, const ARFields& lista) {
  // Used only to turn the context and the list into text; nothing is sent from here. The caller
  // passes the list it sent, because this fresh object knows nothing of the earlier call.
  TTComunicacaoPamCard pam;
  Q_InsertLog->Close();
  Q_InsertLog->ParamByName("p_id_integracao_recurso")->SetAsFloat(recurso);
  Q_InsertLog->ParamByName("p_timestamp_log")->SetAsDateTime(momento);
  Q_InsertLog->ParamByName("p_identificador")->SetAsString(pam.contextTitle(contexto));
  // The log key holds digits only, while the request carries CNPJ_Empresa exactly as it stands.
  Q_InsertLog->ParamByName("p_chave")->SetAsString(SomenteNumeros(CNPJ_Empresa));
  Q_InsertLog->ParamByName("p_situacao")->SetAsString(situacao);
  Q_InsertLog->ParamByName("p_json_retorno")->SetAsString(retorno.toString());
  Q_InsertLog->ParamByName("p_mensagem_retorno")->SetAsString(retorno.Valor(2));
  // Zero is the success code: it stores 0, and every other result stores 1.
  Q_InsertLog->ParamByName("p_resolve_integracao")->SetAsInteger(retorno.FCodigoResultado == 0 ? 0 : 1);
  Q_InsertLog->ParamByName("p_json_envio")->SetAsString(pam.TextoEnvio(lista));
  Q_InsertLog->ExecSQL();
}

void TCartaoPamCard::Consultar(db::TDataSet& transportadora) {
  db::TField* cartao = transportadora.FieldByName("NUMERO_CARTAO");
  // Checked before the registration lookup, so a carrier without a card costs no query and leaves
  // no log.
  if (cartao->IsNull()) {
    Aviso("Não existe cartão cadastrado. Verifique.");
    rtl::Abort();
  }
  const double recurso = Recurso();
  const ARFields lista = {{fContratanteDocNum, CNPJ_Empresa}, {fCartaoNum, cartao->AsString()}};
  std::unique_ptr<TReturnPamCard> retorno = TTComunicacaoPamCard().getPamCard(cFinCard, lista);

  // Logged before the answer is examined, so an answer without a status is recorded too.
  GravaLog(recurso, rtl::Date(), cFinCard, retorno->Valor(7), *retorno, lista);
  ui::ShowMessage(retorno->Valor(2));
  // Without item 7 there is no status to store, and the previous one stays.
  if (!retorno->TemPar(7)) return;

  // The status alone goes to the stored row; the record takes it as read, so
  // the user's own pending changes stay as they are.
  const std::string status = retorno->Valor(7) + " - " + rtl::DateTimeToStr(rtl::Now());
  db::TField* campo = transportadora.FieldByName("STATUS");
  // Both tests are needed: a row can have left insert state, already posted to the dataset, and
  // still be waiting for its first write to the database.
  const bool gravada = transportadora.State() != db::dsInsert && transportadora.UpdateStatus() != db::usInserted;
  int64_t linhas = 0;
  if (gravada) {
    std::unique_ptr<db::TQuery> q = ConsultaCurta({"UPDATE QUELM_VEN.TRANSPORTADORA SET STATUS = :STATUS",
                                                   " WHERE SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA"});
    q->ParamByName("STATUS")->SetAsString(status);
    // The old value is the key as stored, so the update finds its row even if the key was changed
    // in the pending edit.
    q->ParamByName("SEQUENCIAL_TRANSPORTADORA")
        ->SetValue(transportadora.FieldByName("SEQUENCIAL_TRANSPORTADORA")->OldValue());
    q->ExecSQL();
    linhas = q->RowsAffected();
  }
  // Zero rows means the database does not hold this record, and the status then takes the path
  // below as an ordinary field change.
  if (linhas > 0) {
    transportadora.ReconcileRecord({{campo, rtl::Variant(status)}});
    return;
  }
  // A row not stored yet keeps the status with its own pending insert.
  const bool editava = transportadora.State() == db::dsEdit || transportadora.State() == db::dsInsert;
  // The dataset is left as it was found. A row the user was already editing stays open with the
  // status among the pending changes; otherwise the edit is opened and posted here.
  if (!editava) transportadora.Edit();
  campo->SetAsString(status);
  if (!editava) transportadora.Post();
}

ARFields TCartaoPamCard::ListaInclusao(const db::TDataSet& p) const {
  // Decides whose data describes the bearer: for "F" the entity is the bearer, for other types the
  // bearer's name comes from the carrier row and the company fields are added at the end.
  const bool fisica = Texto(p, "tipo_entidade") == "F";
  // Tests the raw column because DDD_CELULAR is never null: Oracle joins "0" to a null as "0".
  // Without a cell phone, the landline's area code and number are sent in its place.
  const bool semCelular = p.FieldByName("NRO_CELULAR")->IsNull();
  // Already short date text, so positions can be cut from it below: from "15/03/2010", seven
  // characters starting at the fourth give "03/2010". Text shorter than four characters, such as
  // that of a null date, is sent empty.
  const std::string resideDesde = Texto(p, "RESIDE_DESDE");
  ARFields lista = {
      {fContratanteDocNum, CNPJ_Empresa},
      {fCartaoNum, Texto(p, "NUMERO_CARTAO")},
      {fCartaoPortadorDocTipo, "2"},
      {fCartaoPortadorDocNum, Texto(p, "CPF")},
      {fCartaoPortadorRg, Texto(p, "RG")},
      {fCartaoPortadorUfrg, Texto(p, "UF_EMISSAO_RG")},
      {fCartaoPortadorRgEmissorId, "1"},
      {fCartaoPortadorRgEmissaoData, Texto(p, "DATA_EMISSAO_RG")},
      {fCartaoPortadorRntrc, Texto(p, "RNTRC")},
      {fCartaoPortadorNome, fisica ? Texto(p, "NOME") : Texto(p, "portador_nome")},
      {fCartaoPortadorDataNasc, Texto(p, "DATA_NASCIMENTO")},
      {fCartaoPortadorNacionalidadeId, "1"},
      {fCartaoPortadorSexo, Texto(p, "SEXO")},
      {fCartaoPortadorEndLogradouro, Texto(p, "ENDERECO")},
      {fCartaoPortadorEndNum, Texto(p, "NUMERO")},
      {fCartaoPortadorEndCocomplemento, Texto(p, "Complemento_Endereco")},
      {fCartaoPortadorEndBairro, Texto(p, "BAIRRO")},
      {fCartaoPortadorEndCidade, Texto(p, "CIDADE")},
      {fCartaoPortadorEndUf, Texto(p, "UF")},
      {fCartaoPortadorEndPais, Texto(p, "DESCRICAO")},
      {fCartaoPortadorEndCep, Texto(p, "CEP")},
      {fCartaoPortadorEndPropTipoId, Texto(p, "TIPO_PROPRIEDADE")},
      {fCartaoPortadorEndResideDesde, rtl::Length(resideDesde) >= 4 ? rtl::Copy(resideDesde, 4, 7) : std::string()},
      {fCartaoPortadorTelFoneDdd, Texto(p, "DDD_FONE")},
      {fCartaoPortadorTelFoneNum, Texto(p, "TELEFONE")},
      {fCartaoPortadorCelOperadoraId, Texto(p, "OPERADORA_CELULAR")},
      {fCartaoPortadorCelDdd, semCelular ? Texto(p, "DDD_FONE") : Texto(p, "DDD_CELULAR")},
      {fCartaoPortadorCelNumero, semCelular ? Texto(p, "TELEFONE") : Texto(p, "CELULAR")},
  };
  // Three more pairs, making 31 instead of 28. NOME and CPF_CNPJ are the company's here, while the
  // bearer's name and CPF are already in the list.
  if (!fisica) {
    lista.push_back({fCartaoEmpresaNome, Texto(p, "NOME")});
    lista.push_back({fCartaoEmpresaCnpj, Texto(p, "CPF_CNPJ")});
    lista.push_back({fCartaoEmpresaRntrc, Texto(p, "RNTRC")});
  }
  return lista;
}

void TCartaoPamCard::IncluirCartao(double idEntidade) {
  QueryIncluirCartao->Close();
  QueryIncluirCartao->ParamByName("ID_ENTIDADE")->SetAsFloat(idEntidade);
  QueryIncluirCartao->Open();
  // Empty means that the entity has no carrier row or that its RNTRC is null; the message covers
  // the second case.
  if (QueryIncluirCartao->IsEmpty()) {
    Aviso("Verifique o RNTRC está preenchido na aba Conhecimento de Transporte.");
    rtl::Abort();
  }
  // Comes before the send, so that no card is requested when the log would have no resource to
  // refer to.
  const double recurso = Recurso();
  const ARFields lista = ListaInclusao(*QueryIncluirCartao);
  std::unique_ptr<TReturnPamCard> retorno = TTComunicacaoPamCard().getPamCard(cInsertCardFreight, lista);

  // The text goes to the log only; the user sees the full answer, whether the inclusion succeeded
  // or not.
  const std::string situacao = retorno->FCodigoResultado == 0 ? "Inclusão OK" : "Erro de Inclusão";
  GravaLog(recurso, rtl::Now(), cInsertCardFreight, situacao, *retorno, lista);
  ui::ShowMessage(retorno->toString());
}
