// Text routines of the print layouts and forms: padding to a width, trimming
// blanks, repeating characters, month names, splitting a date-time, joining
// memo lines and printer-safe characters. Widths and counts are characters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

namespace db {
class TParams;
class TQuery;
}  // namespace db
namespace prn {
class TPicture;
}
namespace ui {
class TWinControl;
}

// The parts of a date-time, in this order.
struct TDataHoraDecomposta {
  uint16_t Ano = 0;
  uint16_t Mes = 0;
  uint16_t Dia = 0;
  uint16_t Hora = 0;
  uint16_t Minuto = 0;
  uint16_t Segundo = 0;
  uint16_t Milissegundo = 0;
};

// The characters '0' to '9' of the text, in order.
std::string SomenteNumeros(std::string_view texto);

// Blanks (width minus the length of the untrimmed text), then the text without
// surrounding blanks. Never cuts a longer text.
std::string JustificaDireita(std::string_view texto, int largura);
// The text without surrounding blanks, then (width minus the untrimmed length) blanks.
std::string JustificaEsquerda(std::string_view texto, int largura);
// Blanks, then the text unchanged (untrimmed).
std::string AlinhaDireitaNota(std::string_view texto, int largura);

// Blank means U+0020 only: tabs and line breaks stay.
std::string TiraBrancos(std::string_view texto);
std::string TiraBrancosDireita(std::string_view texto);
std::string TiraBrancosEsquerda(std::string_view texto);

// Empty when the count is 0 or less.
std::string ReplicaCaractere(rtl::Char caractere, int quantidade);
std::string ReplicaTexto(std::string_view texto, int quantidade);
std::string Espacos(int quantidade);

// "Janeiro" .. "Dezembro"; the empty text outside 1..12.
std::string NomeMes(int mes);
std::string MesExtenso(int mes);

TDataHoraDecomposta DecompoeDataHora(rtl::TDateTime dataHora);

// Printer-safe text: quotes, accented letters and symbols replaced; the empty
// text gives a single blank. Both routines read a letter typed with separate
// accent marks as the accented letter (rtl::ComposedText).
std::string TrocaCaracteresEspeciais(std::string_view texto);
// The 48 accented Portuguese/Latin letters made plain; everything else kept.
std::string RetiraAcentos(std::string_view texto);

std::string TrocaCaractere(std::string_view texto, rtl::Char procurar, rtl::Char colocar);
// Every occurrence, scanned from the left; inserted text is not scanned again.
std::string SubstituiTexto(std::string_view texto, std::string_view antigo, std::string_view novo);
// The lines (CR, LF or CR LF), each trimmed of blanks and control characters,
// joined by blanks.
std::string JuntaLinhas(std::string_view texto);
// Drops the thousands points and converts with the "," decimal separator;
// the default when that fails.
double TextoParaFloat(std::string_view texto, double padrao);

// ---- Data routines ---------------------------------------------------------------
// Each call runs its own short-lived query on "Data_Base" and frees it before
// returning; nothing is cached. Table, column, key and sequence names are the
// callers' program text: they must be plain identifiers (a table or sequence
// may be qualified by its schema), else rtl::Exception "Identificador
// inválido: ..." is raised before anything reaches the database. Values are
// always bound.

// The first column of the first row of "SELECT campo FROM tabela WHERE
// campoChave = :1" (plus "AND (condicao)" when the condition is not empty),
// the key bound as text; Null when there is no row.
rtl::Variant PegaCampo(std::string_view tabela, std::string_view campo, std::string_view campoChave,
                       std::string_view condicao, const rtl::Variant& valor);
// The same lookup (`campo` may list several columns, or be "*"), the key
// bound with its own type: every column of the row as an input-output
// parameter of the column's type holding the value as text ("" for Null);
// null when there is no row.
std::unique_ptr<db::TParams> PegaRegistro(std::string_view tabela, std::string_view campo,
                                          std::string_view campoChave, std::string_view condicao,
                                          const rtl::Variant& valor);
// One column of QUELM.CONFIG_QUELM; Null when the table has no row.
rtl::Variant PegaConfig(std::string_view coluna);
// The company of the session (QUELM.PKG_QUELM.GET_EMPRESA) as an integer; 0 when unset.
rtl::Variant EmpresaAtual();
// The database user of the session.
std::string UsuarioAtual();
// The company's legal name in upper case; "<Todas>" for a code of 0 or less
// (no query); "" when there is no such company.
std::string NomeEmpresa(double codigoEmpresa);
// The company's activity branch; "" when there is no such company.
std::string RamoAtividadeEmpresa(double codigoEmpresa);
// The current company's logo decoded (JPEG or BMP), or null: no company row,
// no logo, a picture that does not decode, or any database failure.
std::unique_ptr<prn::TPicture> LogotipoEmpresa();
// The next value of the sequence (name trimmed). Any failure raises
// "Sequence <name> não existe!", with the database's own error nested in it
// (std::rethrow_if_nested gives it back).
double ProximoSequencial(std::string_view sequencia);
// The server's date and time (SYSDATE).
rtl::TDateTime DataHoraServidor();
// Whether the session user holds the database role (a direct grant).
bool PossuiRole(std::string_view role);
// Whether the order category may be used: 0 is always true; a missing or
// deactivated category shows its warning and gives false.
bool CategoriaPedidoAtiva(double codigo);
// The ATIVO value of the export layout; 0 when there is no such layout.
double LayoutExportacaoAtivo(double codigo);
// The host's session parameters ("*BDE*" rows of QUELM.QUELM_SESSION in
// n_value order) as name=value lines, each ended by CR LF; the rows are
// deleted afterwards. The values may hold passwords: nothing here logs or
// shows them.
std::string ParametrosSessaoBDE();
// The same lines, the rows left as they are.
std::string LeParametrosSessaoBDE();

// ---- Validation, formatting and preferences ------------------------------------
// The digits of the text as NN.NNN.NNN/NNNN-NN (zeros in front, digits after
// the fourteenth dropped); the argument receives the result too. A text
// without digits is returned as it came and stays unchanged.
std::string FormataCNPJ(std::string& cnpj);
// The same as NNN.NNN.NNN-NN (eleven digits).
std::string FormataCPF(std::string& cpf);
// The e-mail check: empty (or blank) is valid; otherwise one local part and a
// domain of 5 characters or more whose first dot has 2 or more characters
// after it, all of letters A-Z/a-z, digits, "_", "-" and "." (and "'" in the
// local part).
bool ValidaEmail(std::string_view email);
bool CaracteresValidosEmail(std::string_view texto);
// 0 for "ISENTO" (exactly, upper case); otherwise the registration without
// its dots and the state go to ConsisteInscricaoEstadual of libDllInscE32.so,
// loaded from the library search path, and its answer comes back (1 means
// invalid). Raises when the library or its export cannot be found.
int ValidaInscricaoEstadual(std::string_view inscricao, std::string_view uf);
// Walks the container's controls, going into every child container first:
// TEdit and TDBEdit become read-only (not the flag), other edits, buttons,
// radio groups, check boxes, date and currency edits, lookup boxes and grids
// are enabled or disabled; labels, panels, group boxes and other controls
// keep their state.
void HabilitaComponentes(ui::TWinControl* container, bool habilita);
// Stores the states of the check boxes inside the group (at any depth) for
// the database user and the form, in QUELM.PREFERENCIA_USUARIO (one row per
// user and form: saved again, the row is updated).
void GravaPreferencias(std::string_view form, ui::TWinControl* grupo);
// Restores those states; a check box without a stored state, or whose stored
// value is no Boolean, keeps its own. The stored text is read in memory: no
// file is written.
void CarregaPreferencias(std::string_view form, ui::TWinControl* grupo);
// The temporary folder, with its trailing separator.
std::string DiretorioTemporario();
// The condition as a Boolean chooses the second or the third argument.
rtl::Variant IIF(const rtl::Variant& condicao, const rtl::Variant& seVerdadeiro, const rtl::Variant& seFalso);
// Whether the current record of the query, in edit or insert, has changes:
// a blob field modified, in edit a field whose text differs from the one
// read, in insert a field that is not Null. False for a null, closed or
// empty query.
bool RegistroAlterado(db::TQuery* query);
// In edit or insert state only: loads the picture file into the blob column
// as JPEG (a ".BMP" file is converted through libjpeg, any other file must be
// a JPEG and is stored as it is). An unreadable file or a picture that does
// not decode raises and leaves the column unchanged.
void CarregaImagemBlob(db::TQuery* query, std::string_view campo, const std::string& arquivo);
