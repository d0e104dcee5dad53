// What the third-person and the employee role forms share: the keys of a
// new personnel row, the photo, the stored files of the entity, and the
// callers of the dependant and company sub-forms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/U_ArquivoGuardado.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/variant.h"

namespace db {
class TDatabase;
class TDataSet;
class TQuery;
}  // namespace db
namespace rtl {
class TComponent;
}
namespace ui {
class TImage;
}

// The form that opened a dependant or company sub-form: it refreshes its
// grid after the sub-form saved.
class IChamadorPessoal {
 public:
  virtual ~IChamadorPessoal() = default;
  virtual void AtualizaGridDependente(int CSeq) = 0;
  virtual void AtualizaGridEmpresa(int CSeq) = 0;
};
// The caller of a kind ("Funcionario", "Terceiro"); the forms register
// themselves while they live. Any kind but "Funcionario" is the third
// person's, as the sub-forms have always read it.
void RegistraChamadorPessoal(const std::string& entidade, IChamadorPessoal* chamador);
IChamadorPessoal* ChamadorPessoal(const std::string& entidade);

namespace registry::funcionario {
enum class TTipoPessoal;
}

namespace registry::pessoal {

// The role query of a kind: every personnel column, the entity's address,
// documents and birth date, and the descriptions of the coded values; for
// :ID_ENTIDADE, :CODIGO_RE and :CODIGO_EMPRESA (0: any), newest dismissal
// last. A third person's row is listed once the entity holds the role.
std::vector<std::string> ConsultaPessoal(registry::funcionario::TTipoPessoal tipo);

// CODIGO_FUNCIONARIO of a new row: the entity's ID for its first personnel
// row, else the next QUELM_VEN.SQ_ENTIDADE.
double NovoCodigoFuncionario(double idEntidade);
// CODIGO_RE by CODIGO_RE_FUNCIONARIO: "E" the key, "R" the highest number
// plus one (of the company when one is given, of every row otherwise), else
// QUELM_RH.SQ_CODIGO_RE.
double NovoCodigoRe(double codigoFuncionario, const rtl::Variant& empresa);
// The highest CODIGO_RE of a company plus one (1 for none).
double ProximoCodigoReEmpresa(const rtl::Variant& empresa);
// The message of a new row refused for a company where the entity already
// has one.
std::string MensagemJaCadastrado(db::TDataSet& linha);

// Photo: the name check ("O nome do arquivo não pode ter mais que trinta
// caracteres!" and a silent abort), then the bytes and name stored on the
// row. Gives the name stored.
std::string GravaFoto(double codigoFuncionario, const std::string& arquivo);
// Shows the stored photo: a bitmap when the stored name holds "BMP" (any
// case), else a JPEG; nothing changes when there is none. Raises when the
// bytes do not decode as that kind.
void CarregaFoto(double codigoFuncionario, ui::TImage* imagem);
// Stores a bitmap file as the row's signature (" Arquivo Bitmap(bmp)
// inválido! " for another extension; gives false then).
bool GravaAssinatura(double codigoFuncionario, const std::string& arquivo);

// The dependants' list of a personnel row (QUELM_RH.DEPENDENTE, the open
// list `dependentes`): its editor on the current dependant, opened for
// `entidade` ("Funcionario", "Terceiro") under `dono`; the delete of the
// current one, asked first and written in a unit of work of `banco` (the
// list is read again either way, a failed delete raising after); and the list read again on dependant `id` (the last one when it is
// gone).
void AlteraDependente(rtl::TComponent* dono, db::TDataSet& pessoal, db::TDataSet& dependentes,
                      const std::string& entidade);
void ExcluiDependente(db::TDatabase& banco, db::TQuery& dependentes);
void AtualizaDependentes(db::TDataSet& dependentes, int id);

// The size text of a stored file: KB under 1048576 bytes, MB from there.
inline constexpr const char* kTamanhoArquivo =
    "DECODE(TRUNC(DBMS_LOB.GETLENGTH(ARQUIVO) / 1048576), 0, "
    "TRIM(TO_CHAR(DBMS_LOB.GETLENGTH(ARQUIVO) / 1024, '999,999.00')) || ' KB', "
    "TRIM(TO_CHAR(DBMS_LOB.GETLENGTH(ARQUIVO) / 1048576, '999,999.00')) || ' MB') TAMANHO";
// Gallery pictures that may be opened: .jpg .jpeg .bmp.
extern const arquivo_guardado::TRegra kImagens;
// Digital files that may be opened: documents and images; every other type
// is written and not opened. The list is the setting QUELM_ARQUIVOS_DIGITAIS
// (extensions separated by blanks or commas) when it is set.
arquivo_guardado::TRegra RegraArquivosDigitais();

}  // namespace registry::pessoal
