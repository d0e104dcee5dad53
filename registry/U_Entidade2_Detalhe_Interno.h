// What the files of the entity detail form share: its messages, the role
// copies, the short-lived queries and the message boxes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/classes.h"
#include "registry/U_Entidade.h"

class TF_Entidade2_Detalhe;
namespace db {
class TUpdateSQL;
}
namespace ui {
class TCheckBox;
class TRadioButton;
class TWinControl;
}

namespace registry::detalhe {

using framework::kDataBase;
inline constexpr const char* kMascaraCEP = "00000\\-000;1;_";
inline constexpr const char* kCepExterior = "00000-000";
inline constexpr const char* kFalhaCommit = "Problemas ao confirmar as alterações no Banco.\rAs alterações foram descartadas.";
inline constexpr const char* kCepNaoEncontrado = "CEP não encontrado!";
inline constexpr const char* kCPFNulo = "O campo CPF/CNPJ não pode ser nulo.";
inline constexpr const char* kEmailInvalido = "Atenção! Este email é inválido! Por favor verifique!";

// One column copied from the entity record into a role row.
struct TCopia {
  const char* coluna;
  std::string TEntidade::*campo;
};
extern const std::vector<TCopia> kCopiaCliente;
extern const std::vector<TCopia> kCopiaFornecedor;
extern const std::vector<TCopia> kCopiaRepresentante;
extern const std::vector<TCopia> kCopiaFuncionario;
extern const std::vector<TCopia> kCopiaTransportadora;

// One role of the role box, in the order the form scans them: its code, its
// column in Q_Parametro_Setup, its radio button and check box, its query and
// update object, and the removal's question.
struct TPapelCaixa {
  TCodigoTipoEntidade codigo;
  const char* coluna;
  ui::TRadioButton* radio;
  ui::TCheckBox* caixa;
  db::TQuery* query;
  db::TUpdateSQL* atualizacao;
  const char* pergunta;
};
std::vector<TPapelCaixa> PapeisCaixa(TF_Entidade2_Detalhe& f);

// A short-lived query on "Data_Base".
std::unique_ptr<db::TQuery> Curta(const rtl::TStringList& sql);

void Erro(const std::string& texto);
void Aviso(const std::string& texto);
void Informa(const std::string& texto);
void Mensagem(const std::string& texto, unsigned icone);
// The focus on a control that can take it (a refusal's focus is a courtesy:
// a control on a hidden page cannot).
void Foca(ui::TWinControl* c);
int Inteiro(const rtl::Variant& v);
bool EmEdicao(const db::TDataSet* ds);

}  // namespace registry::detalhe
