// The small editors of the agent form's lists: the commission payment
// criterion, the sales region, product line, charge type, order category and
// substitute, and the dialog that adds clients to the portfolio. Their
// data-aware controls are bound to the agent form's data sources (reached
// through F_Entidade2_Representante), so each edits the current row of the
// list itself; their saves are the editor bases' (a savepoint of the open
// transaction).
#pragma once

#include <optional>
#include <string>

#include "framework/C_DETAIL_FORM.h"
#include "framework/C_DetailGrid2.h"
#include "framework/C_DetailGrid5.h"

namespace ui {
class TDBCheckBox;
class TDBDateEdit;
class TDBEdit;
class TDBText;
class TEdit;
class TLabel;
class TRadioButton;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_Representante;

// "Critério Pagamento Comissão".
class TF_CriterioPagamentoComissao : public TF_DetailGrid5 {
 public:
  explicit TF_CriterioPagamentoComissao(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_CriterioPagamentoComissao)
  void DBEdit1Exit(rtl::TObject* Sender);
  void DBEdit2Exit(rtl::TObject* Sender);
  void DBEdit4Exit(rtl::TObject* Sender);
  ui::TDBEdit* DBEdit4;  // CODIGO_EMPRESA
  ui::TDBEdit* DBEdit1;  // CODIGO_ESPECIE
  ui::TDBEdit* DBEdit2;  // CODIGO_ENTIDADE
  ui::TDBEdit* DBEdit3;  // PERCENTUAL_PAGAMENTO
  ui::TSpeedButton* SpeedButton1;
  ui::TSpeedButton* SpeedButton2;
  ui::TSpeedButton* SpeedButton3;
};

// "Detalhes Linha Entidade Representante".
class TF_Entidade2_Representante_Detalhe_Linha : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Representante_Detalhe_Linha(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Representante_Detalhe_Linha)
  void DBEdit1Exit(rtl::TObject* Sender);
  void SpeedButton1Click(rtl::TObject* Sender);
  ui::TDBEdit* DBEdit1;  // CODIGO_LINHA
  ui::TDBEdit* DBEdit2;  // DESCONTO
  ui::TDBEdit* DBEdit3;  // ACRESCIMO
  ui::TDBCheckBox* DBCheckBox1;
  ui::TSpeedButton* SpeedButton1;
  ui::TDBText* DBText1;  // DESCRICAO_LINHA
};

namespace registry::representante {

// The region editor's refusals, on leaving a field and at the save.
inline constexpr const char* kSetorNaoInformado = "Setor de Venda não Informado!";
inline constexpr const char* kSetorNaoCadastrado = "Setor de Venda não Cadastrado!";
inline constexpr const char* kRegiaoNaoInformada = "Região de Venda não Informada!";
inline constexpr const char* kRegiaoNaoCadastrada = "Região de Venda não Cadastrada no Setor!";

// The name of the sales sector, or none when no sector has that code.
std::optional<std::string> NomeSetorVenda(double setor);
// The name of the sales region when it is a region of `setor`, else none.
std::optional<std::string> NomeRegiaoVenda(double regiao, double setor);

}  // namespace registry::representante

// "Detalhes Entidade Região Venda". A sector or region without a row is
// refused on leaving its field and at the save.
class TF_Entidade2_Representante_Detalhe_Regiao : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Representante_Detalhe_Regiao(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Representante_Detalhe_Regiao)
  // The sector's name; a sector without a row: its message, the focus back.
  void DBEdit1Exit(rtl::TObject* Sender);
  // The region's name; a region not of the row's sector: its message, the
  // focus back.
  void DBEdit2Exit(rtl::TObject* Sender);
  // Sectors with a region the agent lacks, or with no region at all.
  void b_setorClick(rtl::TObject* Sender);
  // The row's sector's regions the agent lacks.
  void b_regiaoClick(rtl::TObject* Sender);
  ui::TDBEdit* DBEdit1;  // SEQUENCIAL_SETOR_VENDA
  ui::TDBEdit* DBEdit2;  // SEQUENCIAL_REGIAO_VENDA
  ui::TSpeedButton* b_setor;
  ui::TSpeedButton* b_regiao;
  ui::TDBText* DBText1;  // NOME_SETOR
  ui::TDBText* DBText2;  // NOME_REGIAO
};

// "Detalhe Cobrança Entidade Representante".
class TF_Entidade2_Representante_Detalhe_Especie_Cobranca : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Representante_Detalhe_Especie_Cobranca(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Representante_Detalhe_Especie_Cobranca)
  void DBEdit1Exit(rtl::TObject* Sender);
  void SpeedButton1Click(rtl::TObject* Sender);
  // "Deseja gravar os dados?" while the row is being edited.
  void FormCloseQuery(rtl::TObject* Sender, bool& CanClose);
  // Replaces the base's close: the list is opened again for the agent,
  // whatever the answer (a row left unsaved is dropped with it).
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  ui::TDBEdit* DBEdit1;  // ID_ESPECIE_COBRANCA
  ui::TDBEdit* DBEdit2;  // PEDIDO_MINIMO
  ui::TSpeedButton* SpeedButton1;
  ui::TDBText* DBText1;  // DESCRICAO
};

// "Categorias do Representante".
class TF_Entidade2_RepresentanteCateg : public TF_DetailGrid5 {
 public:
  explicit TF_Entidade2_RepresentanteCateg(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_RepresentanteCateg)
  void dbSequencialCategExit(rtl::TObject* Sender);
  void psqCategoriaClick(rtl::TObject* Sender);
  ui::TDBEdit* dbSequencialCateg;
  ui::TSpeedButton* psqCategoria;
  ui::TDBText* dbLbDescricao;  // DESCRICAO
  ui::TDBCheckBox* ckDefault;
};

// "Detalhes Suplente".
class TF_Entidade2_Representante_Detalhe_Suplente : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Representante_Detalhe_Suplente(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Representante_Detalhe_Suplente)
  // The substitute must be an agent of type "P" (an empty code is none).
  void DBEdit1Exit(rtl::TObject* Sender);
  void SpeedButton3Click(rtl::TObject* Sender);
  ui::TDBEdit* DBEdit1;  // CODIGO_SUPLENTE
  ui::TSpeedButton* SpeedButton3;
  ui::TDBText* DBText1;  // RAZAO_SOCIAL
  ui::TDBDateEdit* AdrockDBDateTimeEdit1;
  ui::TDBDateEdit* AdrockDBDateTimeEdit2;
};

// "Adiciona Cliente": adds clients to the portfolio by region, sector,
// another agent's clients, all clients of the agent's regions, or one.
class TF_Entidade2_Representante_Adiciona_Cliente : public TDetail_Form {
 public:
  explicit TF_Entidade2_Representante_Adiciona_Cliente(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Representante_Adiciona_Cliente)
  void AtivaCampos(rtl::TObject* Sender);
  void B_OKClick(rtl::TObject* Sender);
  void SpeedButton1Click(rtl::TObject* Sender);
  void SpeedButton2Click(rtl::TObject* Sender);
  void SpeedButton3Click(rtl::TObject* Sender);
  void SpeedButton4Click(rtl::TObject* Sender);
  // The field checks: 0 or empty passes as 0; another code must belong to
  // the agent's regions, sectors or region-sharing agents (its name shown),
  // else its message, the focus back and an abort.
  void NumEdit1Exit(rtl::TObject* Sender);
  void NumEdit2Exit(rtl::TObject* Sender);
  void NumEdit3Exit(rtl::TObject* Sender);
  void NumEdit4Exit(rtl::TObject* Sender);
  ui::TRadioButton* RadioButton1;  // "Região de Venda"
  ui::TRadioButton* RadioButton2;  // "Setor de Entrega"
  ui::TRadioButton* RadioButton3;  // "Agente"
  ui::TRadioButton* RadioButton4;  // "Todos"
  ui::TRadioButton* RadioButton5;  // "Cliente"
  ui::TEdit* NumEdit1;
  ui::TEdit* NumEdit2;
  ui::TEdit* NumEdit3;
  ui::TEdit* NumEdit4;
  ui::TSpeedButton* SpeedButton1;
  ui::TSpeedButton* SpeedButton2;
  ui::TSpeedButton* SpeedButton3;
  ui::TSpeedButton* SpeedButton4;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TLabel* Label3;
  ui::TLabel* Label4;
};

extern TF_CriterioPagamentoComissao* F_CriterioPagamentoComissao;
extern TF_Entidade2_Representante_Detalhe_Linha* F_Entidade2_Representante_Detalhe_Linha;
extern TF_Entidade2_Representante_Detalhe_Regiao* F_Entidade2_Representante_Detalhe_Regiao;
extern TF_Entidade2_Representante_Detalhe_Especie_Cobranca* F_Entidade2_Representante_Detalhe_Especie_Cobranca;
extern TF_Entidade2_RepresentanteCateg* F_Entidade2_RepresentanteCateg;
extern TF_Entidade2_Representante_Detalhe_Suplente* F_Entidade2_Representante_Detalhe_Suplente;
extern TF_Entidade2_Representante_Adiciona_Cliente* F_Entidade2_Representante_Adiciona_Cliente;

// The five list editors, created with the agent form and released with it.
void CriaEditoresRepresentante(TF_Entidade2_Representante* dono);
void LiberaEditoresRepresentante();
