#include "printing/standalone/U_Impressao_Nota_Avulsa_Bruxenal.h"

#include <memory>
#include <optional>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/kit/arquivo_texto.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/moeda.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/transacao.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Comum.h"
#include "printing/standalone/rotinas.h"

namespace standalone::bruxenal {

const char* const kArquivo = "Nota.txt";

std::string SemContador(double empresa) {
  return "Contador de formulários não configurado para a empresa " + rtl::FloatToStr(empresa) + ".";
}

std::string AlinhaEsquerda(const std::string& texto, int largura) {
  return rtl::Copy(texto + Espacos(largura), 1, largura);
}

namespace {

const char* const kEsc = "\x1b";
const int kLinhasDetalhe = 12;

std::string Direita(const std::string& texto, int largura) { return AlinhaDireitaNota(texto, largura); }
std::string Dinheiro(double valor) { return rtl::FormatFloat("##,###,##0.00", valor); }
std::string Dinheiro(rtl::Currency valor) { return rtl::FormatFloat("##,###,##0.00", valor); }

}  // namespace

std::vector<TLinha> Formularios(const TCabecalho& c, const std::vector<TDetalhe>& detalhes) {
  std::vector<TLinha> out;
  const auto linha = [&](std::string texto = {}, std::string controle = {}) {
    out.push_back({std::move(controle), std::move(texto)});
  };
  const auto vazias = [&](int n) {
    for (int i = 0; i < n; ++i) linha();
  };
  const auto cabecalho = [&](bool continuado) {
    linha({}, std::string(kEsc) + "0");
    linha({}, std::string(kEsc) + "2");
    linha({}, std::string(kEsc) + "G");
    linha(Espacos(69) + Direita(rtl::FormatFloat("#######0", c.Formulario), 8), std::string(kEsc) + "\x12");
    linha({}, std::string(kEsc) + "H");
    vazias(1);
    linha(Espacos(60) + AlinhaEsquerda(c.Natureza, 7));
    linha(Espacos(60) + c.Emissao);
    vazias(2);
    linha(Espacos(8) + AlinhaEsquerda(c.Cliente, 44) + Espacos(continuado ? 13 : 4) + c.Cep);
    linha(Espacos(8) + AlinhaEsquerda(c.Endereco, 35) + Espacos(13) + AlinhaEsquerda(c.Bairro, 17));
    linha(Espacos(8) + AlinhaEsquerda(c.Cidade, 27) + Espacos(21) + c.Uf);
    linha(Espacos(8) + AlinhaEsquerda(c.Identificacao, 23) + Espacos(24) + AlinhaEsquerda(c.Inscricao, 16));
    vazias(2);
  };

  cabecalho(false);
  int usadas = 0;
  rtl::Currency total;
  bool primeiroVencimento = true;
  for (const TDetalhe& d : detalhes) {
    const bool titulo = d.Tipo != 'I' && d.Tipo != 'D';
    // A due-date heading goes with its first due date.
    const int precisa = titulo && primeiroVencimento ? 2 : 1;
    if (usadas + precisa > kLinhasDetalhe) {
      // The carry line stands where a full form's would.
      vazias(kLinhasDetalhe - usadas);
      linha(Espacos(5) + "A TRANSPORTAR" + Espacos(40) + Direita(Dinheiro(total), 12), std::string(kEsc) + "\x12");
      vazias(7);
      cabecalho(true);
      usadas = 0;
      if (total != rtl::Currency()) {
        linha(Espacos(7) + "DE TRANSPORTE" + Espacos(40) + Direita(Dinheiro(total), 12));
        usadas = 1;
      }
    }
    if (d.Tipo == 'I') {
      linha(" " + Direita(rtl::FormatFloat("#,###,##0", d.Quantidade), 8) + " " + AlinhaEsquerda(d.Descricao, 38) +
            " " + Direita(rtl::FormatFloat("##,###,##0.0000", d.ValorUnitario), 9) + "  " +
            Direita(rtl::FormatFloat("#,###,##0.00", d.ValorTotal), 10));
      total += kit::Moeda(d.ValorTotal);
    } else if (d.Tipo == 'D') {
      linha("  " +
            AlinhaEsquerda(d.Descricao + " (" + Direita(rtl::FormatFloat("##0.00%", d.ValorUnitario), 7) + " )", 40) +
            Espacos(16) + Direita(Dinheiro(d.ValorTotal), 12));
    } else {
      if (primeiroVencimento) linha(Espacos(12) + "VENCIMENTO(s):");
      primeiroVencimento = false;
      linha(Espacos(13) + d.Descricao + "  -  " + Direita(Dinheiro(d.ValorUnitario), 12));
    }
    usadas += precisa;
  }
  // Footer: the body observation and the invoice's total.
  vazias(kLinhasDetalhe + 2 - usadas);
  const std::string valor = Direita(rtl::FormatFloat("#,###,##0.00", c.ValorTotal), 12);
  if (!c.Observacao.empty()) {
    linha(" " + rtl::Copy(c.Observacao, 1, 55));
    linha(" " + AlinhaEsquerda(rtl::Copy(c.Observacao, 56, 55), 55));
    linha(" " + AlinhaEsquerda(rtl::Copy(c.Observacao, 111, 55), 55) + " " + valor);
  } else {
    vazias(2);
    linha(Espacos(58) + valor);
  }
  vazias(3);
  return out;
}

namespace {

const std::vector<std::string>& SqlNotas() {
  static const std::vector<std::string> sqlNotas = {
      "SELECT NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.DATA_EMISSAO, "
      "NOTA_SAIDA.VALOR_TOTAL,",
      "       NOTA_SAIDA.CODIGO_EMPRESA, NOTA_SAIDA.SITUACAO, NOTA_SAIDA.OBSERVACOES_CORPO OBSERVACAO_NOTA,",
      "       QUELM_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO,",
      "       CLIENTE.TIPO_PESSOA, CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,",
      "       CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO ENDERECO_CLIENTE, CLIENTE.BAIRRO BAIRRO_CLIENTE,",
      "       CLIENTE.CIDADE CIDADE_CLIENTE, CLIENTE.CEP CEP_CLIENTE, CLIENTE.UF UF_CLIENTE,",
      "       CLIENTE.CGC CGC_CLIENTE, CLIENTE.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_CLIENTE",
      "  FROM QUELM_MAT.NOTA_SAIDA, QUELM_FIN.CLIENTE, QUELM_VEN.TRANSPORTADORA, QUELM_FIN.TIPO_CLIENTE",
      " WHERE CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE",
      "   AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA",
      "   AND CLIENTE.SEQUENCIAL_TIPO_CLIENTE = TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+)",
      "   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0)",
      "   AND NOTA_SAIDA.ORIGEM = 'M'",
      " ORDER BY NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA"};
  return sqlNotas;
}

// The items, the discounts, then every receivable title of the invoice, one
// row each (two equal installments are two rows).
const std::vector<std::string>& SqlDetalhes() {
  static const std::vector<std::string> sqlDetalhes = {
      "SELECT TIPO, DESCRICAO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL FROM (",
      "SELECT 'I' TIPO, 1 ORDEM, 0 VENCIMENTO, I.SEQUENCIAL_ITEM_NOTA_SERVICO CHAVE, I.DESCRICAO,",
      "       I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL",
      "  FROM QUELM_MAT.ITEM_NOTA_SERVICO I WHERE I.SEQUENCIAL_NOTA_SAIDA = :seq_nota",
      "UNION ALL",
      "SELECT 'D', 2, 0, D.SEQUENCIAL_NOTA_SAIDA_DESCONTO,",
      "       DECODE(D.TIPO, 'PR', 'DESCONTO PROMOCIONAL', 'ES', '(#) DESCONTO ESPECIAL', 'CO', 'DESCONTO CONCEDIDO',",
      "              'TR', 'DESCONTO PROMOCIONAL **', ''),",
      "       0, D.PERCENTUAL, D.VALOR",
      "  FROM QUELM_MAT.NOTA_SAIDA_DESCONTO D WHERE D.SEQUENCIAL_NOTA_SAIDA = :seq_nota",
      "UNION ALL",
      "SELECT 'T', 3, NVL(TO_NUMBER(TO_CHAR(T.DATA_VENCIMENTO, 'YYYYMMDD')), 99999999), T.SEQUENCIAL_TITULO_RECEBER,",
      "       DECODE(T.DATA_VENCIMENTO, NULL, 'C/APRES', TO_CHAR(T.DATA_VENCIMENTO, 'DD/MM/YYYY')),",
      "       0, NVL(T.VALOR, 0), 0",
      "  FROM QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R",
      " WHERE R.SEQUENCIAL_NOTA_SAIDA = :seq_nota AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER",
      ") V ORDER BY ORDEM, VENCIMENTO, CHAVE"};
  return sqlDetalhes;
}

std::unique_ptr<db::TQuery> Consulta(db::TDatabase& banco, const std::vector<std::string>& linhas) {
  auto q = std::make_unique<db::TQuery>(nullptr);
  q->SetDatabaseName(banco.DatabaseName());
  q->SQL().BeginUpdate();
  for (const std::string& l : linhas) q->SQL().Add(l);
  q->SQL().EndUpdate();
  return q;
}

double Numero(const db::TDataSet& q, const char* coluna) {
  const rtl::Variant v = q.FieldByName(coluna)->Value();
  return v.IsNull() || v.IsEmpty() ? 0.0 : v.AsFloat();
}

// One selected invoice, read whole before anything is written.
struct TNota {
  double Sequencial = 0.0, Numero = 0.0, Empresa = 0.0;
  bool Impressa = false;  // printed before on a numbered form: a reprint with its number
  TCabecalho Cabecalho;
  std::vector<TDetalhe> Detalhes;
};

std::vector<TNota> LeNotas(db::TDatabase& banco) {
  std::unique_ptr<db::TQuery> q = Consulta(banco, SqlNotas());
  std::unique_ptr<db::TQuery> d = Consulta(banco, SqlDetalhes());
  std::vector<TNota> out;
  q->Open();
  for (; !q->Eof(); q->Next()) {
    TNota n;
    n.Sequencial = Numero(*q, "SEQUENCIAL_NOTA_SAIDA");
    n.Numero = Numero(*q, "NOTA_SAIDA");
    n.Empresa = Numero(*q, "CODIGO_EMPRESA");
    TCabecalho& c = n.Cabecalho;
    c.Formulario = n.Numero;
    c.Natureza = q->FieldByName("CODIGO_NATUREZA_OPERACAO")->AsString();
    c.Emissao = q->FieldByName("DATA_EMISSAO")->AsString();
    c.Cliente = q->FieldByName("RAZAO_SOCIAL_CLIENTE")->AsString();
    c.Endereco = q->FieldByName("ENDERECO_CLIENTE")->AsString();
    c.Bairro = q->FieldByName("BAIRRO_CLIENTE")->AsString();
    c.Cidade = q->FieldByName("CIDADE_CLIENTE")->AsString();
    c.Cep = q->FieldByName("CEP_CLIENTE")->AsString();
    c.Uf = q->FieldByName("UF_CLIENTE")->AsString();
    c.Identificacao = quorvel::IdentificacaoCliente(q->FieldByName("TIPO_PESSOA")->AsString(),
                                                    q->FieldByName("CGC_CLIENTE")->AsString());
    c.Inscricao = q->FieldByName("INSCRICAO_ESTADUAL_CLIENTE")->AsString();
    c.Observacao = JuntaLinhas(q->FieldByName("OBSERVACAO_NOTA")->AsString());
    c.ValorTotal = Numero(*q, "VALOR_TOTAL");
    d->Close();
    d->ParamByName("seq_nota")->SetAsFloat(n.Sequencial);
    d->Open();
    for (; !d->Eof(); d->Next()) {
      const std::string tipo = d->FieldByName("TIPO")->AsString();
      n.Detalhes.push_back({tipo.empty() ? 'T' : tipo[0], d->FieldByName("DESCRICAO")->AsString(),
                            Numero(*d, "QUANTIDADE"), Numero(*d, "VALOR_UNITARIO"), Numero(*d, "VALOR_TOTAL")});
    }
    out.push_back(std::move(n));
  }
  return out;
}

// The form counter: the company's last form number, its series and row
// locked, numbered and given back as an invoice sequence is.
kit::TSequencia Contador() {
  kit::TSequencia s;
  s.Tabela = "QUELM_MAT.FORMULARIO_SEQUENCIA";
  s.Coluna = "SEQUENCIA_FORMULARIO";
  s.Chave = "CODIGO_EMPRESA";
  return s;
}

bool TemContador(db::TDatabase& banco, double empresa) {
  const rtl::Variant v = kit::Valor(banco,
                                    {"SELECT SEQUENCIA_FORMULARIO FROM QUELM_MAT.FORMULARIO_SEQUENCIA",
                                     " WHERE CODIGO_EMPRESA = :empresa"},
                                    {{"empresa", empresa}});
  return !v.IsNull() && !v.IsEmpty();
}

// The first company of the selection without its counter.
std::optional<double> SemContadorNa(db::TDatabase& banco, const std::vector<TNota>& notas) {
  for (const TNota& n : notas)
    if (!TemContador(banco, n.Empresa)) return n.Empresa;
  return std::nullopt;
}

}  // namespace

}  // namespace standalone::bruxenal

void impressao_nota_avulsa_bruxenal(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  using namespace standalone::bruxenal;
  (void)Form;  // the host form owns nothing the run keeps
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  kit::VerificaSemTransacao(banco);
  // The host's report is not used; its port is where the printer is.
  const std::string porta = RDprint != nullptr && !RDprint->PortaComunicacao.empty() ? RDprint->PortaComunicacao
                                                                                     : kit::PortaArquivoTexto();
  const rtl::Variant controla = PegaConfig("controla_formulario");
  const bool contador = !controla.IsNull() && !controla.IsEmpty() && controla.AsFloat() != 0;

  std::vector<TNota> notas = LeNotas(banco);
  // Numbered forms: a company without its counter is refused before anything is written.
  if (contador)
    if (const std::optional<double> empresa = SemContadorNa(banco, notas)) {
      ui::MessageDlg(SemContador(*empresa), ui::TMsgDlgType::mtWarning, ui::mbOK);
      rtl::Abort();
    }
  std::vector<double> numeros, empresas;
  for (const TNota& n : notas) {
    numeros.push_back(n.Numero);
    empresas.push_back(n.Empresa);
  }
  // One unit for the file: the form numbers are drawn under the counter's
  // series and row, recorded as in delivery before the file goes to the
  // port, and the marks are kept only once it went; a delivery that fails
  // gives the numbers back, one that is interrupted leaves them with their
  // invoices for the next print to tell and print again.
  kit::TMarcacoes marcacoes(banco);
  marcacoes.Documentos("nota", "notas", numeros);
  kit::TArquivoImpressora arquivo(kArquivo);
  prn::TRDprint nenhum;  // the unit's report is the file's, made by Entrega
  try {
    if (contador) {
      marcacoes.Bloqueia(empresas, Contador());
      for (TNota& n : notas) {
        if (!TemContador(banco, n.Empresa)) throw rtl::Exception(SemContador(n.Empresa));
        kit::TDocumentoNumerado documento;
        documento.Valor = n.Sequencial;
        const kit::TNumero numero = marcacoes.Numera(n.Empresa, documento, Contador());
        n.Cabecalho.Formulario = numero.Nota;
        n.Impressa = numero.Impressa;
      }
    }
    for (const TNota& n : notas) {
      // A form printed before keeps its number and is not marked again;
      // without numbered forms every invoice is marked, as it was or not.
      marcacoes.Leva(n.Sequencial, n.Cabecalho.Formulario, n.Impressa);
      if (n.Impressa) continue;
      const double sequencial = n.Sequencial, formulario = n.Cabecalho.Formulario;
      if (contador)
        marcacoes.Adiciona([=](db::TDatabase& b) {
          kit::Executa(b,
                       {"UPDATE QUELM_MAT.NOTA_SAIDA", "   SET SITUACAO = 'I', SERIE = 'U', NOTA_SAIDA = :formulario",
                        " WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida"},
                       {{"formulario", formulario}, {"sequencial_nota_saida", sequencial}});
        });
      else
        marcacoes.Adiciona([=](db::TDatabase& b) {
          kit::Executa(b,
                       {"UPDATE QUELM_MAT.NOTA_SAIDA", "   SET SITUACAO = 'I'",
                        " WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida"},
                       {{"sequencial_nota_saida", sequencial}});
        });
    }
    for (const TNota& n : notas)
      for (const TLinha& l : Formularios(n.Cabecalho, n.Detalhes)) arquivo.Linha(l.Texto, l.Controle);
    arquivo.Grava();
  } catch (...) {
    // Nothing of a run that failed is sent, numbered or marked.
    marcacoes.Falhou(nenhum);
  }
  arquivo.Entrega(marcacoes, porta);
}
