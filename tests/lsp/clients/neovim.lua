-- SPDX-License-Identifier: GPL-3.0-or-later
-- Neovim's own client (vim.lsp.start_client, as Debian 12's 0.7 has it) on the server: a
-- definition, the references and a hover on the mod in $MOD, written to $OUT one a line.
local tarven, mod, out = os.getenv('TARVEN'), os.getenv('MOD'), io.open(os.getenv('OUT'), 'w')

local function place(location)
  local range = location.range or location.targetRange
  return string.format('%s:%d:%d', vim.fn.fnamemodify(vim.uri_to_fname(location.uri or location.targetUri), ':t'),
    range.start.line, range.start.character)
end

local ok, failure = pcall(function()
  local id = vim.lsp.start_client({ name = 'tarven', cmd = { tarven, '--lsp' }, root_dir = mod })
  assert(id, 'the server did not start')
  assert(vim.wait(20000, function()
    local client = vim.lsp.get_client_by_id(id)
    return client ~= nil and client.initialized
  end), 'no answer to initialize')
  vim.cmd('edit ' .. vim.fn.fnameescape(mod .. '/world.qc'))
  local buffer = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buffer, id)

  local function ask(method, line, character, extra)
    local params = { textDocument = { uri = vim.uri_from_bufnr(buffer) },
                     position = { line = line, character = character } }
    for key, value in pairs(extra or {}) do params[key] = value end
    local answers, err = vim.lsp.buf_request_sync(buffer, method, params, 20000)
    assert(answers, method .. ': ' .. tostring(err))
    local answer = answers[id]
    assert(answer and not answer.err, method .. ' failed')
    return answer.result
  end

  local definition = ask('textDocument/definition', 7, 2)
  out:write('definition ' .. place(definition[1] or definition) .. '\n')
  local uses = {}
  for _, location in ipairs(ask('textDocument/references', 7, 2, { context = { includeDeclaration = true } })) do
    table.insert(uses, place(location))
  end
  table.sort(uses)
  out:write('references ' .. table.concat(uses, ' ') .. '\n')
  local hover = ask('textDocument/hover', 8, 2)
  out:write('hover ' .. (hover.contents.value or ''):gsub('\n', ' ') .. '\n')
  vim.lsp.stop_client(id)
end)

if not ok then out:write('failed ' .. tostring(failure) .. '\n') end
out:close()
vim.cmd(ok and 'qall!' or 'cquit!')
