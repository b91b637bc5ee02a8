// Drives the built tarnwick-mcp helper with the official MCP TypeScript SDK:
// handshake, tool listing, the prompt, a get_context call answered with
// roots, then a whole working session (create a project, add tasks, claim,
// update, search), then a clean close. Prints one JSON line with what it saw;
// exits non-zero on the first mismatch.
//
// usage: node interop.mjs <helper> <project folder> <new project folder> <exit-status file>

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { ListRootsRequestSchema } from '@modelcontextprotocol/sdk/types.js';
import { pathToFileURL } from 'node:url';

const [helper, projectFolder, newFolder, statusFile] = process.argv.slice(2);

function check(condition, message) {
  if (!condition) {
    console.error(`interop: ${message}`);
    process.exit(1);
  }
}

// The shell records the helper's own exit status once its input closes.
const transport = new StdioClientTransport({
  command: '/bin/sh',
  args: ['-c', '"$0"; echo $? > "$1"', helper, statusFile],
  env: { ...process.env },
  cwd: '/',
  stderr: 'inherit',
});

const client = new Client({ name: 'claude-code', version: '9.9.9' }, { capabilities: { roots: { listChanged: true } } });
let rootsAsked = 0;
client.setRequestHandler(ListRootsRequestSchema, async () => {
  rootsAsked += 1;
  return { roots: [{ uri: pathToFileURL(projectFolder).href, name: 'project' }] };
});

await client.connect(transport);
const server = client.getServerVersion();
check(server?.name === 'tarnwick' && server?.version === '0.1.0', `server info ${JSON.stringify(server)}`);
const capabilities = client.getServerCapabilities();
check(
  JSON.stringify(capabilities) === JSON.stringify({ prompts: { listChanged: false }, tools: { listChanged: false } }),
  `capabilities ${JSON.stringify(capabilities)}`,
);

const { tools } = await client.listTools();
check(tools.length === 11, `${tools.length} tools`);

const { prompts } = await client.listPrompts();
check(prompts.length === 1 && prompts[0].name === 'tarnwick-start', `prompts ${JSON.stringify(prompts)}`);
const prompt = await client.getPrompt({ name: 'tarnwick-start' });
check(prompt.messages[0].role === 'user' && prompt.messages[0].content.text.startsWith('Call get_context'),
  `prompt ${JSON.stringify(prompt)}`);

let unknownPrompt = null;
try {
  await client.getPrompt({ name: 'Tarnwick-Start' });
} catch (error) {
  unknownPrompt = error.code;
}
check(unknownPrompt === -32602, `unknown prompt answered ${unknownPrompt}`);

const context = await client.callTool({ name: 'get_context', arguments: {} });
check(context.isError === false, `get_context failed: ${JSON.stringify(context)}`);
check(context.content.length === 2, `get_context content ${JSON.stringify(context.content)}`);
const payload = JSON.parse(context.content[0].text);

const unknownTool = await client.callTool({ name: 'no_such_tool', arguments: {} });

// A working session in a second project, named explicitly.
async function tool(name, args) {
  const result = await client.callTool({ name, arguments: args });
  check(result.isError === false && result.content.length === 2, `${name}: ${JSON.stringify(result)}`);
  return { payload: JSON.parse(result.content[0].text), summary: result.content[1].text };
}
const session = [];
const created = await tool('create_project', { name: 'Session', repo_path: newFolder, key_prefix: 'SE' });
session.push(created.summary);
session.push((await tool('add_tasks', {
  project: 'SE',
  tasks: [{ title: 'Build the thing', criteria: ['works', 'tested'] }, { title: 'Polish', priority: 3 }],
})).summary);
const claim = await tool('next_task', { project: 'SE' });
session.push(claim.summary);
const update = await tool('update_task', {
  key: claim.payload.task.key,
  status: 'done',
  check_criteria: ['1', 'Tested'],
  commit: { hash: 'feedface', subject: 'SE-1 build it' },
});
session.push(update.summary);
session.push(update.payload.criteria.every((criterion) => criterion.done) ? 'criteria ticked' : 'criteria open');
session.push((await tool('search', { query: 'polish', project: 'SE' })).summary);

await client.close();

console.log(JSON.stringify({
  tools: tools.map((tool) => tool.name),
  project: payload.project,
  summary: context.content[1].text,
  rootsAsked,
  unknownTool,
  session,
}));
