// The boleto field maps: how a column of a title dataset becomes a field of a
// boleto-registration request. The library builds five lists of them at load
// and frees them at unload; no operation reads them yet.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/classes.h"

enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON : public rtl::TObject {
 public:
  // Create: the dataset column (or ""), the request field (or "") and the type.
  TDeDadosParaJSON(std::string nomeColunaDataSet, std::string nomeColunaAPI, TJSONTipoCampo tipoDoCampoJSON)
      : FNomeColunaDataSet(std::move(nomeColunaDataSet)),
        FNomeColunaAPI(std::move(nomeColunaAPI)),
        FTipoDoCampoJSON(tipoDoCampoJSON) {}
  RTL_CLASSNAME(TDeDadosParaJSON)

  const std::string& NomeColunaDataSet() const { return FNomeColunaDataSet; }
  void SetNomeColunaDataSet(const std::string& v) { FNomeColunaDataSet = v; }
  const std::string& NomeColunaAPI() const { return FNomeColunaAPI; }
  void SetNomeColunaAPI(const std::string& v) { FNomeColunaAPI = v; }
  TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
  void SetTipoDoCampoJSON(TJSONTipoCampo v) { FTipoDoCampoJSON = v; }

 private:
  std::string FNomeColunaDataSet;
  std::string FNomeColunaAPI;
  TJSONTipoCampo FTipoDoCampoJSON;
};

// A keyed list that owns its maps, in the order they were added (a key may
// repeat: the title request has several fields without a column).
class TListaDeDadosParaJSON : public rtl::TObject {
 public:
  RTL_CLASSNAME(TListaDeDadosParaJSON)
  void Add(std::string chave, TDeDadosParaJSON* mapa) { itens_.emplace_back(std::move(chave), mapa); }
  int Count() const { return static_cast<int>(itens_.size()); }
  const std::string& Chave(int i) const { return itens_.at(static_cast<size_t>(i)).first; }
  const TDeDadosParaJSON& Item(int i) const { return *itens_.at(static_cast<size_t>(i)).second; }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

// The title request (keyed by column name; "" for request fields without a
// column), the print kind (likewise), and the payee, the bank account and the
// agreement (keyed by request field name; their maps hold only a type).
extern TListaDeDadosParaJSON* CamposTitulo;
extern TListaDeDadosParaJSON* CamposTipoImpressao;
extern TListaDeDadosParaJSON* CamposCedente;
extern TListaDeDadosParaJSON* CamposConta;
extern TListaDeDadosParaJSON* CamposConvenio;

// Builds the five lists (the unit's initialisation at load); frees them (at
// unload). Each is a no-op when the lists already stand or are already gone.
void CriaCamposBoleto();
void LiberaCamposBoleto();
