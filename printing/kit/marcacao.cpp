#include "printing/kit/marcacao.h"

#include <exception>

#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"

namespace kit {

bool Entregue(const prn::TRDprint& report, bool daPreview) {
  if (report.Reports().empty()) return false;
  const prn::TReport& r = report.Reports().back();
  return r.Printed && (daPreview || !r.Previewed);
}

bool TMarcacoes::Fecha(prn::TRDprint& report, bool impressaoDaPreview) {
  std::vector<TMarca> marcas = std::move(pendentes_);
  pendentes_.clear();
  const std::size_t antes = report.Reports().size();
  if (!report.Fechar()) return false;
  if (report.Reports().size() == antes || !Entregue(report, impressaoDaPreview)) return false;
  std::exception_ptr primeira;
  for (TMarca& marca : marcas) {
    try {
      TransacaoPropria(db_, [&] { marca(db_); });
    } catch (...) {
      if (!primeira) primeira = std::current_exception();
    }
  }
  if (primeira) std::rethrow_exception(primeira);
  return true;
}

bool MarcaSituacao(db::TDatabase& db, const std::string& tabela, const std::string& chave, double valor,
                   const TParametros& colunas) {
  std::vector<std::string> linhas = {"update " + tabela + " ", "   set situacao = 'I' "};
  TParametros parametros = colunas;
  for (const auto& [coluna, _] : colunas) linhas.push_back("     , " + coluna + " = :" + coluna + " ");
  linhas.push_back(" where " + chave + " = :chave_documento ");
  linhas.push_back("   and (situacao is null or situacao <> 'I') ");
  parametros.emplace_back("chave_documento", valor);
  return Executa(db, linhas, parametros) > 0;
}

void DataImpressaoPedido(db::TDatabase& db, double sequencialPedido) {
  Executa(db,
          {"update quelm_ven.pedido ", "   set data_impressao_nota = sysdate ",
           " where sequencial_pedido = :sequencial_pedido "},
          {{"sequencial_pedido", sequencialPedido}});
}

int RenumeraTitulos(db::TDatabase& db, double nota, double sequencialPedido, double sequencialNotaSaida,
                    bool semAdiantamento) {
  auto q = std::make_unique<db::TQuery>(nullptr);
  q->SetDatabaseName(db.DatabaseName());
  q->SQL().BeginUpdate();
  q->SQL().Add("select t.sequencial_titulo_receber, t.numero_titulo ");
  q->SQL().Add("  from quelm_fin.titulo_receber t, quelm_fin.relacionamento_titulo_receber r ");
  q->SQL().Add(" where r.sequencial_titulo_receber = t.sequencial_titulo_receber ");
  q->SQL().Add("   and r.sequencial_pedido = :sequencial_pedido ");
  q->SQL().Add("   and (r.sequencial_nota_saida = :sequencial_nota_saida or r.sequencial_nota_saida is null) ");
  if (semAdiantamento) q->SQL().Add("   and nvl(r.titulo_adiantamento, '0') = '0' ");
  q->SQL().EndUpdate();
  q->ParamByName("sequencial_pedido")->SetAsFloat(sequencialPedido);
  q->ParamByName("sequencial_nota_saida")->SetAsFloat(sequencialNotaSaida);
  q->Open();
  int n = 0;
  for (; !q->Eof(); q->Next()) {
    const std::string novo = NumeroTitulo(q->FieldByName("NUMERO_TITULO")->AsString(), nota);
    Executa(db,
            {"update quelm_fin.titulo_receber ", "   set numero_titulo = :numero_titulo ",
             " where sequencial_titulo_receber = :sequencial_titulo_receber "},
            {{"numero_titulo", novo},
             {"sequencial_titulo_receber", q->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat()}});
    ++n;
  }
  return n;
}

bool MarcaNotaSaida(db::TDatabase& db, const TNotaImpressa& nota, const TSequencia& sequencia) {
  TParametros colunas = {{"nota_saida", nota.Nota}};
  if (nota.Serie) colunas.emplace_back("serie", *nota.Serie);
  if (nota.Especie) colunas.emplace_back("especie", *nota.Especie);
  if (!MarcaSituacao(db, "quelm_mat.nota_saida", "sequencial_nota_saida", nota.SequencialNotaSaida, colunas))
    return false;
  DataImpressaoPedido(db, nota.SequencialPedido);
  RenumeraTitulos(db, nota.Nota, nota.SequencialPedido, nota.SequencialNotaSaida, nota.SemAdiantamento);
  GravaSequencia(db, nota.Empresa, nota.Nota, sequencia);
  return true;
}

}  // namespace kit
