// The client's rural properties (page "Propriedades Rurais", only for a
// current company of the agribusiness branch "AGRI"), each edited in
// TF_PropriedadeRuralDetalhe. The list's display names are its field names
// and the names its statements bind.
#pragma once
