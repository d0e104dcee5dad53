/*
 * Builds the SQL and the initial values for rows of QUELM_RH.FUNCIONARIO out of one table of
 * columns, where each entry says for which of two personnel types (TR and PR) the column is
 * updated, inserted or listed as upper case, and which default it takes. The small predicates read
 * an entry for a given type, and the command builders, the default filler and the upper-case list
 * walk the table through them. A column is therefore added or changed in the table, and the
 * statements follow. Nothing here runs SQL or binds parameters: the caller gets text and must
 * supply a value for each named parameter in it.
 */
#include "registry/roles/U_Funcionario_Colunas.h"

#include <algorithm>
#include <cctype>

#include "platform/db/db.h"

namespace registry::funcionario {

namespace {

// One entry per column: its name, its usage flags, then its default for TR and its default for PR.
// The name goes into the SQL as written, so shortened ones such as POSSUI_ADICIONAL_PERICULOSIDAD
// must not be completed, and a name entered twice would repeat the column in a statement, which
// the database rejects. Flags for the two types are independent: SALARIO is only inserted for PR,
// ID_CAUSA_DEMISSAO is updated for both types but inserted only for PR, and TIPO_FUNCIONARIO is
// inserted for both but not updated. A nullptr default means there is none, while the text "NULL"
// asks for the field to be cleared.
const TColunaPessoal kColunas[] = {
    {"ID_ENTIDADE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"CODIGO_FUNCIONARIO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"CODIGO_EMPRESA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR | kMaiusculaPR, nullptr, nullptr},
    {"CODIGO_OBJETO_CUSTO", kAtualizaPR | kInserePR | kMaiusculaPR, nullptr, nullptr},
    {"CONTA_CONTABIL", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"NOME", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"SITUACAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "A", "A"},
    {"USERNAME", kAtualizaPR | kInserePR | kMaiusculaPR, nullptr, nullptr},
    {"AJUSTAR_LIMITE_CLIENTE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"VISUALIZAR_TITULO_PAGAR", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"LIBERAR_VENDA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"LIBERAR_DESCONTO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_PARAMETRO_FINANCEIRO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMISSAO_ORDEM_COMPRA_GADO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"LIBERAR_EXPEDICAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"TIPO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "TR", "PR"},
    {"VISUALIZAR_PEDIDOS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_PEDIDOS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_NOTA_SAIDA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"APROVACAO_PAGAMENTO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"APROVACAO_MODO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "N", "N"},
    {"APROVACAO_ORCAMENTO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "N", "N"},
    {"EXCLUIR_REQUISICAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CANCELAR_LIQUIDACAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"VISUALIZAR_REGIOES", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"VISUALIZAR_TITULO_RECEBER", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_TITULO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"DESBLOQUEIO_TABELA_PRECO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"LIBERA_TITULO_APROVACAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"IMPRIMIR_ETIQUETA_DESOSSA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"IMPRIMIR_ETIQUETA_MIUDOS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"IMPRIMIR_ETIQUETA_TENDAL", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERA_BALANCAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PESO_MANUAL", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_LANCAMENTO_CONTABIL", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"LIBERAR_ACERTO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"APROVACAO_PEDIDO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_EXPEDICAO_MANUAL", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_DATA_BASE_LIQUIDACAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CANCELAR_PEDIDO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_ALTERAR_CONTA_CORRENTE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"VISUALIZA_PESO_CONTA_CORRENTE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"LIBERAR_BLOQUEIOS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"LIBERACAO_MODO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "N", "N"},
    {"VISUALIZA_CRITERIO_EXPEDICAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_EMPENHO_SOLICIT_COMPRA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_REGIAO_VENDA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_MOVIMENTO_BANCARIO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"OBSERVACAO_SIGILOSA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_DISTRIBUICAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_VISUALIZAR_COMISSAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"VISUALIZA_FRETE_PEDIDO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"IMPRIMIR_PESAGEM_CARCACA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"VISUALIZA_PERC_LIMITE_PEDIDO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"UTILIZA_PESO_PADRAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"IMPRIME_RECEPCAO_PRODUTO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ENCERRAR_ORDEM_PRODUCAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"LIBERAR_REQUISICAO_EPI", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_LIBERAR_PES_CARCACA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_ALTERAR_TARA_PRODUTO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_DESFAZER_DEV_PEDIDO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"VERIFICA_ESTOQUE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ENCERRAR_ITEM_EXPEDICAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CODIGO_BANCO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_TIPO_FOLHA", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_FPAS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_CAGED_ADMISSAO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_CAUSA_DEMISSAO", kAtualizaTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_SINDICATO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_JORNADA_TRABALHO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_NACIONALIDADE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_GRAU_INSTRUCAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_ESTADO_CIVIL", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_HORARIO_TRABALHO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_TIPO_AVISO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_TIPO_FUNCIONARIO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_VINCULO_EMPREGATICIO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_NACIONALIDADE_PAI", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_NACIONALIDADE_MAE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_TIPO_PAGAMENTO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_CARGO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_COR_RACA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_PLANO_SAUDE", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_OCORRENCIA_SEFIP", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_CATEGORIA_TRABALHADOR", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_CAGED_DEMISSAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"NUMERO_CARTEIRA_TRABALHO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"SERIE_CARTEIRA_TRABALHO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"DATA_EMISSAO_CARTEIRA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"UF_EMISSAO_CARTEIRA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"NOME_PAI", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"NOME_MAE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"DATA_NASCIMENTO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"LOCAL_NASCIMENTO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"UF_NASCIMENTO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"NUMERO_CARTEIRA_RESERVISTA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"CATEGORIA_RESERVISTA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"TITULO_ELEITOR", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"ZONA_TITULO_ELEITOR", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"SECAO_TITULO_ELEITOR", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"DATA_CHEGADA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"CASADO_BRASILEIRO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"NATURALIZADO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"NOME_CONJUGE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"DATA_ADMISSAO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"DATA_DEMISSAO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"DATA_INICIO_EXPERIENCIA", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"DATA_FINAL_EXPERIENCIA", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"NUMERO_PIS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR | kMaiusculaPR, nullptr, nullptr},
    {"SEXO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "F", "F"},
    {"CONTA_FGTS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR, nullptr, nullptr},
    {"DATA_AVISO_PREVIO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"POSSUI_ADICIONAL_PERICULOSIDAD", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"POSSUI_ADICIONAL_INSALUBRIDADE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CONTRIBUI_PREVIDENCIA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CONTRIBUI_MENSALIDADE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CODIGO_AGENCIA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"CONTA_BANCARIA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"NUMERO_REGISTRO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"NUMERO_CHAPEIRA", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"NUMERO_CARTAO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ORGAO_EMISSOR_RG", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR | kMaiusculaPR, nullptr, nullptr},
    {"DATA_EMISSAO_RG", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"UF_EMISSAO_RG", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR | kMaiusculaPR, nullptr, nullptr},
    {"CODIGO_RE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"DIAS_PRIMEIRO_PERIODO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "30", "30"},
    {"DIAS_PRORROGACAO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"DATA_INICIO_PRORROGACAO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"DATA_FINAL_PRORROGACAO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"SALARIO_CONTRATUAL", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"UTILIZA_VALE_TRANSPORTE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"RECEBE_CESTA_BASICA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"MODO_ALTERACAO_COMISSAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "2", "2"},
    {"PERMITE_PESAGEM_DESOSSA_MANUAL", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"VISUALIZA_RASTREABILIDADE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"DEFICIENTE_FISICO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"APRENDIZ", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CODIGO_BANCO_FGTS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"CODIGO_AGENCIA_FGTS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"CONTRIBUICAO_SINDICAL_ADMISSAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"IMPRIMIR_ETIQUETA_EMBUTIDOS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_DESFAZER_REMESSA_BANC", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"DATA_ULTIMO_EXAME", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"PERIODICIDADE_EXAME", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "6", "6"},
    {"DIGITO_AGENCIA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"DIGITO_CONTA_BANCARIA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"DIGITO_AGENCIA_FGTS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"DIGITO_CONTA_FGTS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"NUMERO_FOLHA", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"RECEBE_ADIANTAMENTO_SALARIAL", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "1"},
    {"PERMITE_PESAGEM_QUARTEIO_MAN", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"RECEBE_HORA_EXTRA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "1"},
    {"CARTAO_PONTO_AUTOMATICO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERA_PEDIDO_APROVADO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"IMPRIMIR_ETIQ_INDUSTRIALIZADO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"TIPO_DEFICIENCIA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "NULL", "NULL"},
    {"PERMITIR_PESAGEM_DESOSSA_AUT", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITIR_PESAGEM_RECEPCAO_AUT", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_ESTORNAR_PRODUCAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_VALOR_NOTA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_ALTERAR_PRECOS_LOTE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ESTORNAR_PRODUCAO_LEITOR", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ESTORNAR_PRODUCAO_MANUAL", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_ESTORNAR_RECEPCAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CNH", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"PERMITE_ACOMPANHAR_PESO_ABATE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CONTRIBUI_CONFEDERATIVA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "1"},
    {"PERMITE_REIMPRESSAO_ETIQUETAS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_FECHAMENTO_FRETE_VENDA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"VISUALIZA_BENS_PATRIMONIAIS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"VISUALIZA_BENS_EQUIPAMENTOS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"VISUALIZA_BENS_VEICULOS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_ALTERAR_TABELA_PAUTA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_VALOR_DEV_NF_SAIDA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_BLOQUEAR_PROPRIEDADE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_DESATIVAR_VALIDACAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_CANCELAR_CALCULO_RH", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"VISUALIZA_PEDIDOS_USUARIO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "1"},
    {"PERMITE_IMP_ETQ_MAN_BRINCO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_PROGRAMA_BONUS", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_PRORROGAR_ENTR_VENC", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ESTAGIARIO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"GRUPO_SANGUINEO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"PERCENTUAL_INSALUBRIDADE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"UTILIZA_VALE_REFEICAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_ALTERAR_REQUISICAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"LIBERA_PEDIDO_SEM_SINTEGRA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"RECEBE_GRATIFICACAO_FUNCAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"TIPO_CONTA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "S", "S"},
    {"PERMITE_PESOMANUAL_RECEBIMENTO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_RECEPCIONAR_ESPECIE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_EXCLUIR_INSTRUCOES", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_EXCLUIR_OCORRENCIA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_EXCLUIR_DISTRIB_FIN", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CONTRIBUI_SINDICAL", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "1"},
    {"PESAGEM_DESOSSA_MANUAL", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PESAGEM_DESOSSA_LEITOR", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERAR_VALOR_NEGOCIADO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_ALTERAR_CONTA_BANCARIO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_ALTERAR_PARAMETROS_NFE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_ESTORNO_FECH_EXPEDICAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PESAGEM_PRODUTO_MANUAL", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"OBRIGA_NUMERO_CAIXA_RECEPCAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"REFERENCIA_NUMERICA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR | kMaiusculaPR, nullptr, nullptr},
    {"PERMITE_INCLUIR_AGENTE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "1"},
    {"PERMITE_CLIENTE_DEV_ROMANEIO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_OPERACAO_EMISSOR_NFE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_ALTERAR_DATA_IMPRESSA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "1"},
    {"PERMITE_ALTERAR_LOTE_IMP_EQTA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_ESTORNO_EXPEDICAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"SOLICITA_SENHA_ALTERA_LOTE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CANCELAR_ORDEM_COMPRA_GADO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "1"},
    {"REQ_TODOS_PROD_ALMOXARIFADO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"ALTERA_TAB_DESCONTO_GADO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"LIBERA_CARREGAMENTO_DIVERGENTE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_BLOQ_MANUAL_CLIENTE", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"DATA_VALIDADE_CNH", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"MODO_EMISSAO_DOCUMENTO_EDOC", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "I", "I"},
    {"CUSTO_HORA_NORMAL", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"CUSTO_HORA_EXTRA", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"CUSTO_HORA_TERCEIRO", kAtualizaPR | kInserePR, nullptr, nullptr},
    {"PERMITE_EFETIVAR_PRE_CAD_ENTID", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CODIGO_FUNCAO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR | kMaiusculaTR | kMaiusculaPR, nullptr, nullptr},
    {"PERMITE_BAIXA_CARCACA_MANUAL", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"CTE_PERMITIR_FATURAR", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "1"},
    {"PERMITE_DESFAZER_FRETE_GADO", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_IMPRESSAO_2_VIA", kAtualizaPR | kInserePR, nullptr, "0"},
    {"CTE_PERMITIR_LANCAR_DESCONTO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_AJUSTE_TOLERANCIA", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_MONTAR_PALLET_MISTO", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_DIGIT_MANUAL_CRACHA", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_ENDERECAMENTO_MANUAL", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_LIBERAR_CARGA_EXP", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_ALTERAR_KM_NEGOCIADO", kAtualizaPR | kInserePR, nullptr, "1"},
    {"PERMITE_ENCERRAR_ROMANEIO_EXP", kInsereTR | kAtualizaPR | kInserePR, "0", "0"},
    {"PERMITE_INF_QTDE_GANCHOS_ROMAN", kInsereTR | kAtualizaPR | kInserePR, "1", "1"},
    {"PERMITE_INF_QTDE_PALLET_ROMAN", kInsereTR | kAtualizaPR | kInserePR, "1", "1"},
    {"PERMITE_REABRIR_REQ_PRODUTO", kInsereTR | kAtualizaPR | kInserePR, "1", "1"},
    {"CODIGO_SEGURO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"ID_SEGURADORA", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"DATA_VIGENCIA_SEGURO", kAtualizaTR | kInsereTR | kAtualizaPR | kInserePR, nullptr, nullptr},
    {"PERMITE_ENCER_LOTE_ACOMP_ABATE", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_DESATIVAR_PISTOLA_AUT", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_PREC_FORA_FX_LIBERACAO", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_LIBERAR_PRECO_VENDA", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_BLOQUEAR_ENTIDADE", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_DESBLOQUEAR_ENTIDADE", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_REABRIR_PEDIDO", kAtualizaPR | kInserePR, nullptr, "1"},
    {"PERMITE_GERAR_ROM_TELA_PEDIDO", kAtualizaPR | kInserePR, nullptr, "1"},
    {"PERMITE_ALTERAR_ROM_INTEGRADO", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_DESATIVAR_COTA", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_ALTERAR_DADOS_SEGURO", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERM_AJUSTAR_LIMITE_CONGELADO", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_REORGANIZAR_SEQ_ABATE", kAtualizaPR | kInserePR, nullptr, "0"},
    {"PERMITE_PESAGEM_FETO_MANUAL", kAtualizaPR | kInserePR, nullptr, "0"},
    {"CODBAR_MANUAL_EXPEDICAO", kAtualizaPR | kInserePR, nullptr, "0"},
    {"CODBAR_MANUAL_DEV_FISICA", kAtualizaPR | kInserePR, nullptr, "0"},
    {"LIBERAR_REQUISICAO_BLOQUEADA", kAtualizaPR | kInserePR, nullptr, "0"},
    {"TIPO_FUNCIONARIO", kInsereTR | kInserePR, nullptr, nullptr},
    {"CODIGO_ESTABELECIMENTO", kInsereTR | kInserePR, nullptr, nullptr},
    {"CODIGO_SECAO", kInsereTR | kInserePR, nullptr, nullptr},
    {"GERENTE_VENDAS", kInsereTR | kInserePR, nullptr, nullptr},
    {"APONTAMENTO_BIS", kInsereTR | kInserePR, nullptr, nullptr},
    {"MOTIVO_DEMISSAO", kInsereTR | kInserePR, nullptr, nullptr},
    {"SALARIO", kInserePR, nullptr, nullptr},
    {"CONTRIBUI_FGTS", kAtualizaTR | kInsereTR, "0", nullptr},
    {"CONTRIBUI_ASSISTENCIAL", kAtualizaTR | kInsereTR, "0", nullptr},
};

// Compares two column names without regard to case, so callers may pass a name in a different case
// from the table's. The size test has to come first: std::equal is given only the start of the
// second range and would read past its end if b were shorter than a.
bool Iguais(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast to unsigned char is required because std::toupper is undefined for negative
           // values other than EOF, and a plain char holding a non-ASCII byte can be negative.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Places the caller's tag between the SQL keyword and the rest of the statement. With an empty
// tag, "UPDATE" comes back unchanged; with the tag "X" it becomes "UPDATE X". The builders append
// text that starts with its own space, so no trailing space is added here. The tag goes in
// verbatim and must be something SQL accepts right after the keyword, such as a comment.
std::string ComTag(std::string_view palavra, std::string_view tag) {
  return tag.empty() ? std::string(palavra) : std::string(palavra) + " " + std::string(tag);
}

// Gives the bind parameter for a column: a colon plus the column name, so NOME becomes :NOME.
// DATA_NASCIMENTO is the exception and binds to :NASCIMENTO_ENTIDADE, so code that fills
// parameters by column name has to treat that one separately. Both the update and the insert go
// through here, which keeps their parameter names the same, apart from the NVL wrapper the update
// puts around LIBERACAO_MODO.
std::string Parametro(const TColunaPessoal& c) {
  return Iguais(c.nome, "DATA_NASCIMENTO") ? ":NASCIMENTO_ENTIDADE" : std::string(":") + c.nome;
}

}  // namespace

// The span is a view of the static table, not a copy, so it stays valid after the call and costs
// nothing to return. Entries come in table order, which is also the column order of the generated
// statements.
std::span<const TColunaPessoal> Colunas() { return kColunas; }

// Looks an entry up by name with a linear, case-insensitive search. The pointer refers to the
// static table itself, so the caller must not free it and may keep it.
const TColunaPessoal* Coluna(std::string_view nome) {
  for (const TColunaPessoal& c : kColunas)
    if (Iguais(c.nome, nome)) return &c;
  // An unknown or empty name ends here, so callers have to test for nullptr before passing the
  // entry on to the predicates, which take a reference.
  return nullptr;
}

// Tells whether ComandoAtualizacao writes the column for this type. The type picks one flag bit
// and the mask tests it, so the other type's flags have no effect. For
// PERMITE_REABRIR_REQ_PRODUTO, which has kInsereTR, kAtualizaPR and kInserePR, the answer is false
// for Terceiro and true otherwise. As in the functions below, a value other than Terceiro is
// handled as PR.
bool Atualiza(const TColunaPessoal& c, TTipoPessoal tipo) {
  return (c.uso & (tipo == TTipoPessoal::Terceiro ? kAtualizaTR : kAtualizaPR)) != 0;
}
// Decides membership in the insert's column list separately from the update's, because the two
// sets differ. CODIGO_SECAO, for example, is true here for both types although Atualiza is false
// for both, so its value is written when the row is created and left alone by later updates.
bool Insere(const TColunaPessoal& c, TTipoPessoal tipo) {
  return (c.uso & (tipo == TTipoPessoal::Terceiro ? kInsereTR : kInserePR)) != 0;
}
// Reads the upper-case flag for the type. The flag is only information for the caller: neither the
// SQL builders nor AplicaPadroes converts text because of it. NOME_PAI has it for TR alone,
// USERNAME for PR alone and CODIGO_EMPRESA for both.
bool Maiuscula(const TColunaPessoal& c, TTipoPessoal tipo) {
  return (c.uso & (tipo == TTipoPessoal::Terceiro ? kMaiusculaTR : kMaiusculaPR)) != 0;
}
// Returns the default as text, or nullptr when the type has none, so the result must be checked
// before a std::string is built from it. The two types can differ: RECEBE_HORA_EXTRA gives "0" for
// Terceiro and "1" for PR, while PERMITE_ALTERAR_KM_NEGOCIADO gives nullptr for Terceiro and "1"
// for PR.
const char* Padrao(const TColunaPessoal& c, TTipoPessoal tipo) {
  return tipo == TTipoPessoal::Terceiro ? c.padraoTR : c.padraoPR;
}
// These two codes are the same texts that the TIPO entry holds as its defaults, so a row filled by
// AplicaPadroes carries the code returned here. If one changes, the other has to change with it.
const char* Sigla(TTipoPessoal tipo) { return tipo == TTipoPessoal::Terceiro ? "TR" : "PR"; }

// Builds the update with one assignment per line, taking the columns flagged for the type in table
// order. The key column CODIGO_FUNCIONARIO is itself among the assigned columns, so the statement
// can renumber an employee: the SET part binds the new code and the WHERE clause binds the old one
// under a separate parameter.
rtl::TStringList ComandoAtualizacao(TTipoPessoal tipo, std::string_view tag) {
  rtl::TStringList sql;
  sql.Add(ComTag("UPDATE", tag) + " QUELM_RH.FUNCIONARIO SET");
  // Holds the latest assignment back until it is known whether another follows, because only then
  // is it clear whether it needs a comma. It is empty only before the first selected column.
  std::string linha;
  for (const TColunaPessoal& c : kColunas) {
    if (!Atualiza(c, tipo)) continue;
    // Reaching a further selected column proves that the held assignment is not the last, so it is
    // written with its comma. The first pass stores "  ID_ENTIDADE = :ID_ENTIDADE" and adds
    // nothing; the second adds that text followed by "," and then holds the one for
    // CODIGO_FUNCIONARIO.
    if (!linha.empty()) sql.Add(linha + ",");
    // LIBERACAO_MODO is wrapped in NVL so that a null parameter stores 'N', the same value the
    // table gives as its default, instead of emptying the column. The insert binds the plain
    // parameter, so this fallback belongs to the update alone.
    linha = std::string("  ") + c.nome + " = " +
            (Iguais(c.nome, "LIBERACAO_MODO") ? std::string("NVL(:LIBERACAO_MODO, 'N')") : Parametro(c));
  }
  // Writes the assignment still held after the loop, without a comma, since WHERE comes next. For
  // Terceiro that is CONTRIBUI_ASSISTENCIAL, for PR it is LIBERAR_REQUISICAO_BLOQUEADA. Both types
  // have update columns, so there is something held at this point.
  sql.Add(linha);
  // :OLD_CODIGO_FUNCIONARIO must be bound to the code the row has in the database before the edit.
  // Binding the edited code would match no row, or a different one, whenever the code was changed.
  sql.Add(" WHERE CODIGO_FUNCIONARIO = :OLD_CODIGO_FUNCIONARIO");
  return sql;
}

// Builds the insert as two lines, the column list and the value list. Both strings grow in the
// same pass over the table, because SQL pairs columns with values purely by position; a condition
// applied to only one of them would shift the values that follow into the wrong columns.
rtl::TStringList ComandoInsercao(TTipoPessoal tipo, std::string_view tag) {
  std::string nomes, valores;
  for (const TColunaPessoal& c : kColunas) {
    if (!Insere(c, tipo)) continue;
    // The separator goes in front of each name except the first, which is recognised by the string
    // still being empty, so no trailing comma needs removing. After two columns the text is
    // "ID_ENTIDADE, CODIGO_FUNCIONARIO".
    nomes += std::string(nomes.empty() ? "" : ", ") + c.nome;
    // The value may have a different name from its column: DATA_NASCIMENTO in the first list is
    // matched by :NASCIMENTO_ENTIDADE at the same position in this one.
    valores += (valores.empty() ? "" : ", ") + Parametro(c);
  }
  rtl::TStringList sql;
  // ALTERAR_FINANCEIRO_MATRICULA is not in the column table. It is added by hand as the last
  // column, paired with the literal 0 that closes the VALUES line below, so the two must be
  // changed together. Being outside the table, it has no parameter to bind, gets no default from
  // AplicaPadroes and is not touched by the update.
  sql.Add(ComTag("INSERT", tag) + " INTO QUELM_RH.FUNCIONARIO (" + nomes + ", ALTERAR_FINANCEIRO_MATRICULA)");
  sql.Add("VALUES (" + valores + ", 0)");
  return sql;
}

// Needs no personnel type, because the row is found by its code alone. It uses the same
// :OLD_CODIGO_FUNCIONARIO parameter as the update, so one way of binding the stored key serves
// both statements. The result is a list of a single line, which lets callers treat all three
// commands alike.
rtl::TStringList ComandoExclusao(std::string_view tag) {
  return {ComTag("DELETE", tag) + " FROM QUELM_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :OLD_CODIGO_FUNCIONARIO"};
}

// Puts the type's defaults into the fields of a row. It does not look at what a field already
// holds, so it suits a newly started row; on one that is already filled in, it would replace the
// user's values wherever a default exists. Columns without a default keep what they have.
void AplicaPadroes(db::TDataSet& linha, TTipoPessoal tipo) {
  for (const TColunaPessoal& c : kColunas) {
    const char* padrao = Padrao(c, tipo);
    // This test must come before the std::string below, which cannot be built from a null pointer.
    // Here nullptr leaves the field as it is, unlike the text "NULL", which clears it.
    if (padrao == nullptr) continue;
    db::TField* campo = linha.FindField(c.nome);
    // A dataset need not contain every column of the table; those it lacks are skipped, so the
    // same routine works with a narrower query.
    if (campo == nullptr) continue;
    // Copying into a std::string makes the comparison with "NULL" below compare characters, where
    // comparing two const char pointers would compare addresses.
    const std::string valor = padrao;
    // The order of the tests matters. "NULL", used by TIPO_DEFICIENCIA, has to be caught first or
    // it would be stored as a four-letter text. Next, a default made only of digits is set as a
    // number: "30" for DIAS_PRIMEIRO_PERIODO becomes 30.0. The emptiness check there is needed
    // because all_of is true for an empty string and std::stod would then throw. Whatever remains,
    // such as "A" for SITUACAO, is set as text, and so would be a default with a sign or a decimal
    // point, since neither is a digit.
    if (valor == "NULL")
      campo->Clear();
    else if (!valor.empty() && std::all_of(valor.begin(), valor.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      campo->SetAsFloat(std::stod(valor));
    else
      campo->SetAsString(valor);
  }
}

// Collects the names flagged as upper case for the type, in table order, for a caller that applies
// the conversion itself. The strings are copies, so the result does not depend on the table. A
// column can be listed for one type only: CODIGO_OBJETO_CUSTO appears for PR and UF_NASCIMENTO for
// TR.
std::vector<std::string> ColunasMaiusculas(TTipoPessoal tipo) {
  std::vector<std::string> out;
  for (const TColunaPessoal& c : kColunas)
    if (Maiuscula(c, tipo)) out.push_back(c.nome);
  return out;
}

}  // namespace registry::funcionario
