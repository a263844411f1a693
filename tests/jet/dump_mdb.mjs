// Dumps an Access file as JSON through the mdb-reader package, for the writer's tests.
// Usage: node dump_mdb.mjs <path of mdb-reader's index.js> <file> [password] [table...]
// Binary values become hexadecimal text, dates ISO text; everything else as mdb-reader gives it.
import { readFileSync } from "fs";
import { pathToFileURL } from "url";

const [readerPath, file, password, ...tables] = process.argv.slice(2);
const { default: MDBReader } = await import(pathToFileURL(readerPath).href);
const reader = new MDBReader(readFileSync(file), password ? { password } : undefined);

function plain(value) {
  if (value === null || value === undefined) return null;
  if (Buffer.isBuffer(value)) return value.toString("hex");
  if (value instanceof Date) return value.toISOString();
  return value;
}

const out = {
  tables: reader.getTableNames(),
  systemTables: reader.getTableNames({ normalTables: false, systemTables: true }),
  password: reader.getPassword ? reader.getPassword() : null,
  data: {},
};
for (const name of tables) {
  const table = reader.getTable(name);
  const columns = table.getColumns();
  out.data[name] = {
    rowCount: table.rowCount,
    columns: columns.map((c) => ({ name: c.name, type: c.type, size: c.size, nullable: c.nullable })),
    rows: table.getData().map((row) => columns.map((c) => plain(row[c.name]))),
  };
}
process.stdout.write(JSON.stringify(out));
