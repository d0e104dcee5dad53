// Invoices, standalone invoices, service invoices and customer returns for
// tests and demo data, as SQL statements of the host database (Oracle
// dialect): an invoice with N items, titles, a carrier or none, a client
// company ('J'), person ('F') or abroad ('EX'), its company, observation
// texts of a given length. Keys come from the builder's base upwards, so a
// test's rows never meet the demo's.
#pragma once

#include <string>
#include <vector>

namespace db {
class Session;
}

namespace notas_teste {

enum class TCliente { Juridica, Fisica, Exterior };
enum class TOrigem { Faturada, Avulsa, Servico };

struct TNota {
  TOrigem Origem = TOrigem::Faturada;
  int Empresa = 1;
  int Itens = 3;
  int Titulos = 2;  // receivable titles "<number>-1" ..., charge kind 'CA' (duplicatas)
  int Boletos = 0;  // further titles of charge kind 'CO' (boletos)
  bool Transportadora = true;
  TCliente Cliente = TCliente::Juridica;
  int TamanhoObservacaoCorpo = 0;  // OBSERVACOES_CORPO of that many characters
  int TamanhoObservacoes = 0;      // OBSERVACOES
  std::string Situacao = "G";      // 'G' generated, 'I' printed
  double Numero = 0;               // NOTA_SAIDA; 0: from the key
  double Romaneio = 0;             // the load (billed invoices); 0: a load of its own
  double Propriedade = 0;          // ID_PROPRIEDADE_RURAL; 0: none
};

struct TChavesNota {
  double Sequencial = 0, Numero = 0, Pedido = 0, Romaneio = 0, Cliente = 0;
  std::vector<double> Titulos, Boletos;
};

struct TDevolucao {
  int Empresa = 1;
  int Itens = 2;
  bool Transportadora = false;
  TCliente Cliente = TCliente::Juridica;
  int TamanhoObservacaoCorpo = 0;  // of the returned outgoing invoice
  std::string Situacao = "G";         // of the return
  std::string SituacaoEntrada = "G";  // of its entry invoice
  double NumeroEntrada = 0;           // NOTA_ENTRADA; 0: from the key
  std::string SerieEntrada = "1";     // SERIE of the entry invoice (kind 'NF')
  std::string ObservacaoCorpo;        // OBSERVACOES_CORPO of the returned invoice as given (CR LF kept)
  std::string Observacoes;            // OBSERVACOES of the entry invoice
  // Discounts of the returned invoice: TIPO and PERCENTUAL (VALOR from the total).
  std::vector<std::pair<std::string, double>> Descontos;
};

struct TChavesDevolucao {
  double Id = 0, NotaEntrada = 0, NotaSaida = 0;
};

class TConstrutorNotas {
 public:
  // `base`: the first key; `ultimoNumero`: the companies' last invoice number
  // in QUELM_MAT.NOTA_SAIDA_SEQUENCIA (rows made for 1 to 9 when missing).
  explicit TConstrutorNotas(double base = 800000, double ultimoNumero = 1000);

  TChavesNota Nota(const TNota& nota);
  TChavesDevolucao Devolucao(const TDevolucao& devolucao);
  // A rural property; its ID.
  double Propriedade(const std::string& endereco, const std::string& cidade);

  // The statements so far, in order (the shared rows first).
  const std::vector<std::string>& Comandos() const { return comandos_; }
  // Runs the statements not run yet on the session.
  void Executa(db::Session& sessao);

  // A text of n characters ("OBSERVACAO 0001 ...").
  static std::string Texto(int n);

 private:
  double Chave() { return proxima_++; }
  void Base();
  double Cliente(TCliente tipo);
  void Insere(const std::string& tabela, const std::vector<std::pair<std::string, std::string>>& colunas);

  double base_;
  double proxima_;
  double ultimoNumero_;
  bool temBase_ = false;
  size_t executados_ = 0;
  std::vector<std::string> comandos_;
};

// A value as an SQL literal: a quoted text (apostrophes doubled), or NULL.
std::string Literal(const std::string& texto);
std::string Numero(double valor);

}  // namespace notas_teste
