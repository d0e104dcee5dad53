// What the files of the client form share.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/variant.h"

class TF_Entidade2_Detalhe;
namespace db {
class TDataSet;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TWinControl;
}

namespace registry::cliente {

TF_Entidade2_Detalhe& Detalhe();
// The detail form's current entity row and configuration row.
rtl::Variant CampoEntidade(const char* coluna);
rtl::Variant ConfigDetalhe(const char* coluna);
// Null, empty and text that is no number read as 0.
double Numero(const rtl::Variant& v);
std::string Texto(const rtl::Variant& v);
bool EmEdicao(const db::TDataSet* ds);
void Erro(const std::string& texto);
void Aviso(const std::string& texto);
void Informa(const std::string& texto);
// The "Mensagem" box with the warning icon.
void Mensagem(const std::string& texto);
void Foca(ui::TWinControl* c);

// The client query and its update object.
std::vector<std::string> SqlCliente();
void PreparaAtualizacaoCliente(db::TUpdateSQL& upd);

}  // namespace registry::cliente
