/*
 * Prepares what page-printed duplicatas have in common: dates in words, the due date text, the
 * amount in words, and the database steps around a printed title. The text builders only return
 * values, except that ExtensoPagina also leaves its result in the form's fields. MarcaTitulo and
 * RegistraTitulo are separate, so a caller can record an outcome without marking the title.
 */
#include "printing/bills/U_Duplicata_Pagina.h"

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"

namespace bills {

std::string MesMaiusculo(rtl::TDateTime data) {
  rtl::Word a = 0, m = 0, d = 0;
  rtl::DecodeDate(data, a, m, d);
  return rtl::AnsiUpperCase(NomeMes(m));
}

std::string DiaMesAno(rtl::TDateTime data) {
  return rtl::FormatDateTime("dd", data) + " DE " + MesMaiusculo(data) + " DE " + rtl::FormatDateTime("yyyy", data);
}

std::string VencimentoOuApresentacao(rtl::TDateTime emissao, rtl::TDateTime vencimento) {
  // The whole part of a date value is its day, so the casts drop the time: 45356.75 and 45356.0
  // are the same day and give "C/Apresen.".
  return static_cast<long long>(vencimento) == static_cast<long long>(emissao) ? "C/Apresen."
                                                                               : rtl::DateToStr(vencimento);
}

std::vector<std::string> ExtensoPagina(TF_Nota_Faturada& f, double valor) {
  f.Extenso1->SetValue(valor);
  // 135 asterisks exceed the 129 places of three lines of 43, so even a short amount fills all
  // three.
  f.ExtensoTexto = rtl::Trim(f.Extenso1->Text() + " " + ReplicaCaractere('*', 135));
  std::vector<std::string> linhas = kit::LinhasExtenso(f.ExtensoTexto, {43, 43, 43});
  for (std::string& l : linhas) l = rtl::AnsiUpperCase(l);
  f.ExtensoLinha1 = linhas[0];
  f.ExtensoLinha2 = linhas[1];
  f.ExtensoLinha3 = linhas[2];
  return linhas;
}

void MarcaTitulo(double titulo) {
  db::TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  q.SQL().Add("UPDATE quelm_fin.titulo_receber tr");
  q.SQL().Add("   SET tr.situacao_duplicata = 'I'");
  q.SQL().Add(" WHERE tr.sequencial_titulo_receber = :p_sequencial_titulo_receber");
  q.SQL().Add("   AND tr.situacao_duplicata = 'G'");
  q.ParamByName("p_sequencial_titulo_receber")->SetAsFloat(titulo);
  q.ExecSQL();
}

void RegistraTitulo(double titulo, const std::string& numero, bool impresso, bool gravado) {
  const rtl::Variant nota =
      kit::Valor(*db::DefaultSession().OpenDatabase("Data_Base"),
                 {"select max(sequencial_nota_saida) from quelm_fin.relacionamento_titulo_receber ",
                  " where sequencial_titulo_receber = :titulo "},
                 {{"titulo", titulo}});
  // max() over no rows is null, and the title's own key then takes the invoice's place.
  kit::RegistraDocumento(rtl::VarToFloatDef(nota, titulo), 0, gravado, "duplicata " + numero, impresso);
}

}  // namespace bills
