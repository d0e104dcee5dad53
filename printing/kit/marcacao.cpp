#include "printing/kit/marcacao.h"

#include <algorithm>
#include <exception>

#include "framework/U_Concorrencia.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"

namespace kit {

namespace {

void GravaNumero(db::TDatabase& db, const TDocumentoNumerado& documento, double nota) {
  const int64_t linhas = Executa(db,
                                 {"update " + documento.Tabela + " ", "   set " + documento.Coluna + " = :nota ",
                                  " where " + documento.Chave + " = :documento "},
                                 {{"nota", nota}, {"documento", documento.Valor}});
  if (linhas != 1)
    throw rtl::Exception("O documento " + rtl::FloatToStr(documento.Valor) + " não foi encontrado em " +
                         documento.Tabela + ".");
}

// The number the document keeps, read under the lock: its own when it is
// printed ('I') or, with MantemNumero, when it holds one.
std::optional<double> NumeroGuardado(db::TDatabase& db, const TDocumentoNumerado& d) {
  if (d.ColunaSituacao.empty() && !d.MantemNumero) return std::nullopt;
  const std::string situacao = d.ColunaSituacao.empty() ? "null" : d.ColunaSituacao;
  auto q = Abre(
      db, {"select " + situacao + ", " + d.Coluna + " from " + d.Tabela + " ", " where " + d.Chave + " = :documento "},
      {{"documento", d.Valor}});
  if (q->Eof()) return std::nullopt;
  const double numero = q->Fields(1)->IsNull() ? 0.0 : q->Fields(1)->AsFloat();
  if (!d.ColunaSituacao.empty() && q->Fields(0)->AsString() == "I") return numero;
  if (d.MantemNumero && numero != 0) return numero;
  return std::nullopt;
}

}  // namespace

void TMarcacoes::Abre() {
  if (trabalho_) return;
  if (db_.InTransaction()) throw rtl::Exception(kTransacaoAberta);
  trabalho_.emplace(db_);
}

void TMarcacoes::Desfaz() {
  pendentes_.clear();
  bloqueadas_.clear();
  numerados_.clear();
  tabela_ = false;
  // The guard's rollback never raises: the error on its way is the one to tell.
  trabalho_.reset();
}

void TMarcacoes::Descarta() { Desfaz(); }

std::string TMarcacoes::Nomes() const { return documentos_.empty() ? "o relatório" : documentos_; }

void TMarcacoes::LancaComo(const std::exception& erro, std::string mensagem) {
  if (const auto* servidor = dynamic_cast<const db::EDBEngineError*>(&erro))
    throw EImpressaoRecusada(std::move(mensagem), servidor->ErrorCode, servidor->ServerMessage);
  throw rtl::Exception(std::move(mensagem));
}

void TMarcacoes::Relanca(std::exception_ptr erro) {
  try {
    std::rethrow_exception(erro);
  } catch (const EImpressaoRecusada&) {
    throw;  // told already
  } catch (const std::exception& e) {
    const std::string mensagem = MensagemConcorrenciaImpressao(e, Nomes());
    if (!mensagem.empty()) LancaComo(e, mensagem);
    throw;
  }
}

template <class F>
auto TMarcacoes::Protegido(F passo) -> decltype(passo()) {
  try {
    return passo();
  } catch (...) {
    Desfaz();
    Relanca(std::current_exception());
  }
}

void TMarcacoes::Bloqueia(std::vector<double> empresas, const TSequencia& s) {
  Protegido([&] {
    Abre();
    if (tabela_) return;
    std::sort(empresas.begin(), empresas.end());
    empresas.erase(std::unique(empresas.begin(), empresas.end()), empresas.end());
    std::erase_if(empresas, [this](double e) { return bloqueadas_.count(e) > 0; });
    // A company without its row has nothing to lock: the table is taken
    // then, before any row, as the only lock of the unit.
    for (double e : empresas) {
      const rtl::Variant linhas =
          Valor(db_, {"select count(*) from " + s.Tabela + " where " + s.Chave + " = :empresa "}, {{"empresa", e}});
      if (rtl::VarToFloatDef(linhas, 0) == 0) tabela_ = true;
    }
    for (double e : empresas) {
      try {
        if (tabela_)
          Executa(db_, {"Begin ", "lock table " + s.Tabela + " in exclusive mode; ", "End; "});
        else
          Executa(
              db_,
              {"select " + s.Chave + " from " + s.Tabela + " ", " where " + s.Chave + " = :empresa ", "   for update "},
              {{"empresa", e}});
      } catch (const std::exception& erro) {
        if (!db::IsLockTimeout(erro)) throw;
        LancaComo(erro, MensagemImpressaoEmUso(e, Nomes()));
      }
      if (tabela_) return;
      bloqueadas_.insert(e);
    }
  });
}

TNumero TMarcacoes::NumeraCom(double empresa, const TDocumentoNumerado& documento, const TSequencia& s,
                              const std::function<double()>& numero, bool grava) {
  Bloqueia({empresa}, s);
  return Protegido([&] {
    const std::pair<std::string, double> chave{documento.Tabela, documento.Valor};
    if (auto i = numerados_.find(chave); i != numerados_.end()) return TNumero{i->second, false};
    if (const std::optional<double> guardado = NumeroGuardado(db_, documento)) return TNumero{*guardado, true};
    const double nota = numero();
    if (grava) GravaNumero(db_, documento, nota);
    numerados_[chave] = nota;
    return TNumero{nota, false};
  });
}

TNumero TMarcacoes::Numera(double empresa, const TDocumentoNumerado& documento, const TSequencia& s) {
  return NumeraCom(empresa, documento, s, [&] {
    const double nota = ProximoNumero(db_, empresa, s);
    Executa(db_, {"update " + s.Tabela + " ", "   set " + s.Coluna + " = :nota ", " where " + s.Chave + " = :empresa "},
            {{"nota", nota}, {"empresa", empresa}});
    return nota;
  });
}

TNumero TMarcacoes::NumeraPropria(double empresa, const std::vector<std::string>& maximo, const TParametros& parametros,
                                  const TDocumentoNumerado& documento, const TSequencia& s) {
  return NumeraCom(empresa, documento, s, [&] {
    const rtl::Variant v = Valor(db_, maximo, parametros);
    return v.IsNull() || v.IsEmpty() ? 0.0 : v.AsFloat();
  });
}

TNumero TMarcacoes::NumeraDado(double empresa, double nota, const TDocumentoNumerado& documento, const TSequencia& s) {
  return NumeraCom(
      empresa, documento, s, [nota] { return nota; }, false);
}

bool Entregue(const prn::TRDprint& report, bool daPreview) {
  if (report.Reports().empty()) return false;
  const prn::TReport& r = report.Reports().back();
  return r.Printed && (daPreview || !r.Previewed);
}

bool TMarcacoes::Fecha(prn::TRDprint& report, bool impressaoDaPreview) {
  std::vector<TMarca> marcas = std::move(pendentes_);
  pendentes_.clear();
  if (!report.Aberto() || (report.OpcoesPreview.Preview && !impressaoDaPreview)) {
    // Nothing of a preview is kept (and a plain preview wrote nothing).
    Desfaz();
    report.Fechar();
    return false;
  }
  try {
    if (!marcas.empty()) Abre();
    for (TMarca& marca : marcas) marca(db_);
  } catch (...) {
    // A document that cannot be marked is not printed: nor is the rest of its report.
    Desfaz();
    report.Descartar();
    Relanca(std::current_exception());
  }
  const std::size_t antes = report.Reports().size();
  try {
    report.Fechar();
  } catch (...) {
    Desfaz();
    throw;
  }
  if (report.Reports().size() == antes || !Entregue(report, impressaoDaPreview)) {
    Desfaz();
    return false;
  }
  if (!trabalho_) return true;
  try {
    trabalho_->Commit();
  } catch (const std::exception& e) {
    Desfaz();
    LancaComo(e, MensagemImpressoSemGravar(e, Nomes()));
  }
  Desfaz();
  return true;
}

void TMarcacoes::Falhou(prn::TRDprint& report, bool mostraPreview) {
  const std::exception_ptr erro = std::current_exception();
  Desfaz();
  if (report.Aberto()) {
    if (mostraPreview && report.OpcoesPreview.Preview) {
      try {
        report.Fechar();
      } catch (...) {
        // the layout's own error is the one to tell
      }
    } else {
      report.Descartar();
    }
  }
  Relanca(erro);
}

std::string NomeDocumentos(const std::string& singular, const std::string& plural, const std::vector<double>& numeros) {
  if (numeros.empty()) return plural;
  if (numeros.size() == 1) return singular + " " + rtl::FloatToStr(numeros[0]);
  std::string s = plural + " ";
  for (std::size_t i = 0; i < numeros.size(); ++i) {
    if (i > 0) s += i + 1 == numeros.size() ? " e " : ", ";
    s += rtl::FloatToStr(numeros[i]);
  }
  return s;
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
