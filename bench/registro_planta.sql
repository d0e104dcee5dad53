-- 1,000,000 entities as a plant's registry holds them, for the name-search
-- benchmark (bench_registry_search.cpp), on a database of this release or of
-- an earlier one (hostdb.sh sql DIR NAME bench/registro_planta.sql, then
-- ANALYZE). Each entity is stored as the detail form stores it: its id and
-- code from QUELM_VEN.SQ_ENTIDADE, then its roles, each a row numbered by
-- QUELM_VEN.SQ_RELACIONAMENTO_ENTIDADE, in the order they were registered;
-- an employee has its QUELM_RH.FUNCIONARIO row.
--
-- The names come in no order of the codes: nine in ten are firms (" LTDA"
-- at their end), one in ten starts with "JOSE", one in ten holds "DA SILVA",
-- each drawn on its own; the rest from lists of first names, trade words and
-- surnames; seven in ten typed without their accents, one in a hundred
-- stored with them apart from their letters (as pasted from a system that
-- sends them so), the rest with them on their letters. The last entity alone holds "CONCEIÇÃO" (accents apart). One in
-- fifty entities holds no role, one in twelve two; one in twenty is
-- inactive. Every draw is a hash of the entity's number, so that every load
-- holds the same rows.

CREATE FUNCTION pg_temp.sorteio(g bigint, k int, n int) RETURNS int
  LANGUAGE sql IMMUTABLE AS $$ SELECT (abs(hashint8(g * 16 + k)::bigint) % n)::int $$;

CREATE TEMP TABLE carga ON COMMIT DROP AS
SELECT g, nextval('quelm_ven.sq_entidade') AS id,
       pg_temp.sorteio(g, 1, 1000) AS d_inicio, pg_temp.sorteio(g, 2, 1000) AS d_silva,
       pg_temp.sorteio(g, 3, 1000) AS d_firma, pg_temp.sorteio(g, 4, 1000) AS d_papel,
       pg_temp.sorteio(g, 5, 1000) AS d_segundo, pg_temp.sorteio(g, 6, 1000) AS d_ativa,
       pg_temp.sorteio(g, 7, 1000) AS d_grafia,
       pg_temp.sorteio(g, 8, 64) AS i_inicio, pg_temp.sorteio(g, 9, 32) AS i_meio,
       pg_temp.sorteio(g, 10, 48) AS i_sobrenome, pg_temp.sorteio(g, 11, 48) AS i_segundo,
       pg_temp.sorteio(g, 12, 16) AS i_cidade
  FROM generate_series(1, 1000000) g;

INSERT INTO quelm_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, cpf_cnpj, tipo_entidade, ativa,
                                endereco, numero, bairro, cidade, uf, cep, aprovacao, simples_nacional, id_pais,
                                data_cadastro, usuario)
SELECT id, id,
       CASE WHEN d_grafia < 10 THEN normalize(nome, NFD)
            WHEN d_grafia < 700 THEN translate(nome, 'ÁÂÃÉÊÍÓÔÕÚÇ', 'AAAEEIOOOUC') ELSE nome END,
       CASE WHEN d_firma < 900 THEN split_part(nome, ' ', 1) || ' ' || split_part(nome, ' ', 2) END,
       CASE WHEN d_firma < 900 THEN lpad((id * 7919 % 100000000)::text, 8, '0') || '0001' || lpad((id % 100)::text, 2, '0')
            ELSE lpad((id * 7919 % 1000000000)::text, 9, '0') || lpad((id % 100)::text, 2, '0') END,
       CASE WHEN d_firma < 900 THEN 'J' ELSE 'F' END,
       CASE WHEN d_ativa < 50 THEN 0 ELSE 1 END,
       'RUA ' || (ARRAY['SAO PAULO', 'XV DE NOVEMBRO', 'BATISTA DE CARVALHO', 'RIO BRANCO', 'SETE DE SETEMBRO',
                        'DOM PEDRO II', 'MARECHAL DEODORO', 'TIRADENTES'])[1 + i_meio % 8],
       (g % 2000)::text, 'CENTRO',
       (ARRAY['BAURU', 'MARILIA', 'ARACATUBA', 'PRESIDENTE PRUDENTE', 'SAO JOSE DO RIO PRETO', 'CAMPO GRANDE',
              'DOURADOS', 'CUIABA', 'RONDONOPOLIS', 'GOIANIA', 'ANAPOLIS', 'UBERLANDIA', 'UBERABA', 'LONDRINA',
              'MARINGA', 'ARAGUAINA'])[1 + i_cidade],
       (ARRAY['SP', 'SP', 'SP', 'SP', 'SP', 'MS', 'MS', 'MT', 'MT', 'GO', 'GO', 'MG', 'MG', 'PR', 'PR', 'TO'])[1 + i_cidade],
       lpad((10000 + id % 89999)::text, 5, '0') || '-000', 'S', 0, 1,
       timestamp '2004-01-01' + (g * interval '5 minutes'), 'QUELM'
  FROM (SELECT c.*,
               CASE WHEN d_inicio < 100 THEN 'JOSE'
                    ELSE (ARRAY['MARIA', 'ANTONIO', 'JOÃO', 'FRANCISCO', 'ANA', 'LUIZ', 'PAULO', 'CARLOS', 'MANOEL',
                                'PEDRO', 'FRANCISCA', 'MARCOS', 'RAIMUNDO', 'SEBASTIÃO', 'ANTÔNIA', 'MARCELO',
                                'JORGE', 'MÁRCIA', 'GERALDO', 'ADRIANA', 'SANDRA', 'LUIS', 'FERNANDO', 'FÁBIO',
                                'ROBERTO', 'MÁRCIO', 'EDSON', 'ANDRÉ', 'SÉRGIO', 'PATRÍCIA', 'DANIEL', 'RODRIGO',
                                'SUPERMERCADO', 'AÇOUGUE', 'CASA DE CARNES', 'COMÉRCIO DE CARNES', 'FRIGORÍFICO',
                                'DISTRIBUIDORA', 'MERCADO', 'AGROPECUÁRIA', 'TRANSPORTES', 'AUTO POSTO', 'RESTAURANTE',
                                'CHURRASCARIA', 'PADARIA', 'EMPÓRIO', 'ATACADÃO', 'MINIMERCADO', 'FAZENDA',
                                'ESTÂNCIA', 'SITIO', 'RANCHO', 'LATICÍNIOS', 'CEREALISTA', 'HOTEL', 'LANCHONETE',
                                'BAR E RESTAURANTE', 'QUITANDA', 'ARMAZÉM', 'CURTUME', 'GRANJA', 'PECUÁRIA',
                                'COOPERATIVA', 'CONSTRUTORA'])[1 + i_inicio] END
               || ' ' ||
               (ARRAY['CARLOS', 'APARECIDA', 'AUGUSTO', 'HENRIQUE', 'LUIZ', 'EDUARDO', 'ROBERTO', 'CRISTINA',
                      'FERNANDA', 'ALBERTO', 'BENEDITO', 'DE FÁTIMA', 'DAS GRAÇAS', 'RICARDO', 'ANTONIO', 'PAULO',
                      'BOA VISTA', 'SÃO JORGE', 'SANTA HELENA', 'BOM JESUS', 'PRIMAVERA', 'PANTANAL', 'ARAGUAIA',
                      'NOVA ERA', 'IPÊ', 'SERRANA', 'TRÊS IRMÃOS', 'PARAÍSO', 'ESPERANÇA', 'VITÓRIA', 'CENTRAL',
                      'ALIANÇA'])[1 + i_meio]
               || ' ' ||
               CASE WHEN d_silva < 100 THEN 'DA SILVA'
                    ELSE (ARRAY['DOS SANTOS', 'DE OLIVEIRA', 'DE SOUZA', 'RODRIGUES', 'FERREIRA', 'ALVES',
                                'PEREIRA', 'LIMA', 'GOMES', 'COSTA', 'RIBEIRO', 'MARTINS', 'CARVALHO', 'DE ALMEIDA',
                                'LOPES', 'SOARES', 'FERNANDES', 'VIEIRA', 'BARBOSA', 'ROCHA', 'DIAS', 'DO NASCIMENTO',
                                'ANDRADE', 'MOREIRA', 'NUNES', 'MARQUES', 'MACHADO', 'MENDES', 'FREITAS', 'CARDOSO',
                                'RAMOS', 'GONÇALVES', 'SANTANA', 'TEIXEIRA', 'ARAÚJO', 'CAMPOS', 'DE MORAES',
                                'PINTO', 'CAVALCANTI', 'DE MELO', 'BATISTA', 'BORGES', 'FARIA', 'GUIMARÃES',
                                'MONTEIRO', 'QUEIROZ', 'PRADO', 'BRANDÃO'])[1 + i_sobrenome] END
               || CASE WHEN i_segundo < 16 THEN ''
                       ELSE ' ' || (ARRAY['E FILHOS', 'E CIA', 'JUNIOR', 'NETO', 'FILHO', 'SOBRINHO', 'IRMÃOS',
                                          'COMERCIAL', 'ALIMENTOS', 'CARNES', 'AGRÍCOLA', 'PARTICIPAÇÕES',
                                          'DISTRIBUIÇÃO', 'EMPREENDIMENTOS', 'E SERVIÇOS', 'ATACADISTA',
                                          'MINERAL', 'DO BRASIL', 'PAULISTA', 'GOIANA', 'MINEIRA', 'SUL',
                                          'NORTE', 'OESTE', 'PREMIUM', 'BOVINOS', 'REPRESENTAÇÕES', 'LOGÍSTICA',
                                          'AGROINDUSTRIAL', 'INDÚSTRIA', 'COMÉRCIO', 'EXPRESS'])[i_segundo - 15] END
               || CASE WHEN d_firma < 900 THEN ' LTDA' ELSE '' END AS nome
          FROM carga c) n;

UPDATE quelm_ven.entidade SET nome = normalize('JOSÉ DA CONCEIÇÃO LTDA', NFD)
 WHERE id_entidade = (SELECT max(id) FROM carga);

-- The roles, in the order the entities were registered: one of the nine by
-- the weights of a plant (clients the most, then ranchers and suppliers), a
-- second for one in twelve, none for one in fifty.
CREATE TEMP TABLE papeis ON COMMIT DROP AS
SELECT id, g, 1 AS ordem,
       CASE WHEN d_papel < 550 THEN 21 WHEN d_papel < 700 THEN 25 WHEN d_papel < 800 THEN 22
            WHEN d_papel < 850 THEN 24 WHEN d_papel < 900 THEN 27 WHEN d_papel < 930 THEN 23
            WHEN d_papel < 950 THEN 26 WHEN d_papel < 970 THEN 28 ELSE 29 END AS tipo
  FROM carga WHERE d_segundo >= 20
UNION ALL
SELECT id, g, 2, CASE WHEN d_papel < 550 THEN 22 ELSE 21 END
  FROM carga WHERE d_segundo >= 20 AND d_segundo < 103;

INSERT INTO quelm_ven.relacionamento_entidade (id_relacionamento_entidade, id_entidade, id_tipo_entidade)
SELECT nextval('quelm_ven.sq_relacionamento_entidade'), id, tipo FROM (SELECT * FROM papeis ORDER BY g, ordem) p;

-- An employee's row; one in five was dismissed.
INSERT INTO quelm_rh.funcionario (codigo_funcionario, id_entidade, nome, data_demissao)
SELECT row_number() OVER (ORDER BY p.g), p.id, e.nome,
       CASE WHEN p.g % 5 = 0 THEN timestamp '2020-01-01' + (p.g % 1000) * interval '1 day' END
  FROM papeis p JOIN quelm_ven.entidade e ON e.id_entidade = p.id
 WHERE p.tipo = 27;
