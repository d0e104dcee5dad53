#!/usr/bin/env python3
"""Finds SQL texts written as double-quoted strings in Markdown documents.

Usage: extract_sql.py FILE.md... > draft.txt

A statement is a run of quoted strings on one line (or in consecutive table
rows) joined only by connectors such as ", ", " and " or " / ", whose first
string starts with an SQL keyword. Inside a quoted string \\" is a double
quote and \\r\\n is a line break. The output is a draft in the corpus format
(see sql_corpus.txt) for hand curation: every candidate, with its location
and the binds it names, marked "partial" when unquoted SQL-like words follow
it on the same line.
"""
import re
import sys

QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')
START = re.compile(r'^\s*(select|insert|update|delete|begin|declare|lock\s+table|commit|merge|with|set\s+role|call)\b',
                   re.I)
CONNECTOR = re.compile(r'^\s*(,|and|,\s*and|/|\+|;|then|or|\|)?\s*$', re.I)
BIND = re.compile(r'(?<![:\w]):([A-Za-z_][\w#$]*)')
SQLISH_TAIL = re.compile(r'\b(from|where|join|order by|group by|values|into)\b', re.I)
# A table row, a list item or a line holding nothing but one quoted string.
ROW = re.compile(r'^\s*(?:\|\s*|\d+\.\s+|-\s+)?"((?:[^"\\]|\\.)*)"\s*[,;.]?\s*\|?\s*$')
TABLE_NAME = re.compile(r'\b(quelm(?:_[a-z]+)?|sys)\.([a-z_$][\w$#]*)', re.I)


def unescape(s):
    return s.replace('\\"', '"').replace('\\\\', '\\')


def split_lines(text):
    text = text.replace('\\r\\n', '\n').replace('\\n', '\n').replace('\\r', '\n')
    return text.split('\n')


PROSE = re.compile(r'\b(with|and|or|then|for|the|of|as|in|is|to|on|by|from|when|its|a)\b')


def merge_inner_quotes(line, strings):
    # "SELECT X "Alias", Y ..." written without escapes: the alias shows up
    # as the gap between two quoted strings; put it back.
    out = []
    for s in strings:
        if out:
            ps, pe, pt = out[-1]
            gap = line[pe:s[0]]
            if (pt.endswith(' ') and re.match(r'^([ ,)]|$)', s[2]) and 0 < len(gap) <= 40
                    and not re.search(r'["+`]', gap) and not PROSE.search(gap) and not CONNECTOR.match(gap)):
                out[-1] = (ps, s[1], pt + '\\"' + gap + '\\"' + s[2])
                continue
        out.append(s)
    return out


def candidates(path):
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        # Consecutive table rows holding only one quoted string form one run.
        m = ROW.match(line)
        if m and START.match(unescape(m.group(1))):
            group = []
            j = i
            while j < len(lines):
                mm = ROW.match(lines[j])
                if not mm:
                    break
                group.append(unescape(mm.group(1)))
                j += 1
            out.append((i + 1, group, False))
            i = j
            continue
        strings = merge_inner_quotes(line, [(m.start(), m.end(), m.group(1)) for m in QUOTED.finditer(line)])
        k = 0
        while k < len(strings):
            s0, e0, t0 = strings[k]
            if not START.match(unescape(t0)):
                k += 1
                continue
            group = [unescape(t0)]
            end = e0
            k += 1
            while k < len(strings):
                s1, e1, t1 = strings[k]
                gap = line[end:s1]
                if not CONNECTOR.match(gap):
                    break
                if (START.match(unescape(t1)) and not re.match(r'^\s*(begin|declare)\b', group[0], re.I)
                        and not re.search(r'(\(|union( all)?)\s*$', group[-1], re.I)):
                    break
                group.append(unescape(t1))
                end = e1
                k += 1
            tail = line[end:end + 120]
            partial = bool(SQLISH_TAIL.search(tail.split('"')[0])) or len(group) == 1 and group[0].rstrip() == group[0] and len(group[0]) < 25
            sql = []
            for g in group:
                sql.extend(split_lines(g))
            out.append((i + 1, sql, partial))
        i += 1
    return out


def ident(sql, seen):
    m = TABLE_NAME.search(' '.join(sql))
    base = m.group(2).lower() if m else 'dual'
    seen[base] = seen.get(base, 0) + 1
    return '%s.%d' % (base, seen[base])


def bind_type(name):
    n = name.upper()
    if re.search(r'(ARQUIVO$|ANEXO$|FOTO|ASSINATURA|PREFERENCIA|LOGOTIPO|IMAGEM|CARTAO)', n) and 'NOME' not in n:
        return 'blob 1'
    if n.startswith(('DATA', 'DT_', 'DT')) or n.endswith('DATA') or n.startswith('OLD_DATA'):
        return 'date 2024-01-15'
    if re.search(r'(NOME|DESCRI|CEP|CNPJ|CPF|^UF|_UF|USER|USUARIO|FORM|TIPO|SITUACAO|WORDSEARCH|MOTIVO|OBS|'
                 r'EMAIL|MAIL|LOGRADOURO|BAIRRO|XML|ORIGEM|ROLE|SENHA|PLACA|CONTA$|TEXTO|COMPLEMENTO|ENDERECO|'
                 r'FONE|PIS|RG|INSCRICAO|LOGIN|NUMERO_TITULO|SERIE|ESPECIE|^[0-9]+$)', n):
        return 'string 1'
    return 'float 1'


def quote(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def main(paths):
    seen = {}
    texts = set()
    for path in paths:
        name = path.rsplit('/', 1)[-1]
        for lineno, sql, partial in candidates(path):
            key = ' '.join(' '.join(sql).split()).upper()
            if key in texts:
                continue
            texts.add(key)
            print('[%s]' % ident(sql, seen))
            print('at %s:%d%s' % (name, lineno, '  partial' if partial else ''))
            binds = []
            for s in sql:
                for b in BIND.findall(s):
                    if b.upper() not in [x.upper() for x in binds]:
                        binds.append(b)
            for b in binds:
                print('bind %s %s' % (b, bind_type(b)))
            for s in sql:
                print('sql ' + quote(s))
            print()


if __name__ == '__main__':
    main(sys.argv[1:])
